// The layout format on small packages of our own: values, sizing rules,
// images, fonts and defaults, includes, and layouts that cannot be built.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "skin_fixture.h"
#include "support/temp_prefix.h"
#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/skin_package.h"
#include "toolkit/text_controls.h"

namespace {

using toolkit::Rect;
using toolkit::WindowContent;
using toolkit_testing::UseFixturePackage;

// Wraps a body in a declaration and a Window element. The body starts on the third line, and empty
// attributes still give a well-formed start tag.
std::string Window(const std::string& attributes, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window " + attributes + ">\n" + body + "\n</Window>\n";
}

// Builds a one-file package with `layout` as "w.xml" (plus `extra` files) and lays it out.
toolkit::BuildResult BuildOne(WindowContent& content, const std::string& layout,
                              std::vector<std::pair<std::string, std::string>> extra = {}) {
  // The package has to be in use before the build, because BuildLayout finds the layout, its
  // includes and its images by name in the current package.
  extra.emplace_back("w.xml", layout);
  UseFixturePackage(extra);
  toolkit::BuildResult built = toolkit::BuildLayout("w.xml", content);
  // Positions exist only after a size is set, so a built layout gets the size its own Window
  // element asks for. A failed build is left without one, and the caller sees the result.
  if (built.ok) content.SetSize(content.Attributes().size);
  return built;
}

class LayoutFormat : public ::testing::Test {
 protected:
  // Shared fonts outlive the window that declared them, so without this a font from an earlier
  // test could answer a lookup here.
  void SetUp() override { toolkit::SharedFonts().Clear(); }
};

// The row is 280 wide: "left" takes 100, the hidden control takes nothing, and "mid" and "right"
// get 90 each. "floating" is placed from the row's corner, 10 + 20 and 95 + 5, and takes no share.
// Padding reads left, top, right, bottom, so "fixed" starts at 15,13 and its bottom padding of 2
// puts "share1" at 55. The negative top padding pulls the last control up from 185 to 180.
TEST_F(LayoutFormat, LinearLayoutsGiveFixedLengthsFirstAndShareTheRest) {
  WindowContent content;
  ASSERT_TRUE(BuildOne(content, Window("size=\"300,200\"", R"(
    <VerticalLayout inset="10,10,10,10">
      <Control name="fixed" height="40" padding="5,3,0,2" />
      <Control name="share1" />
      <HorizontalLayout name="row" height="50">
        <Control name="left" width="100" />
        <Control name="mid" />
        <Control name="right" />
        <Control name="floating" float="true" pos="20,5,60,25" />
        <Control name="hidden" width="70" visible="false" />
      </HorizontalLayout>
      <Control name="share2" />
      <Control name="negative" height="10" padding="0,-5,0,0" />
    </VerticalLayout>)")).ok);
  struct Expect {
    const char* name;
    Rect pos;
  };
  // Inner height 180: fixed 40+5 and 50 and 10-5 leave 80, 40 each.
  const Expect expected[] = {
      {"fixed", {15, 13, 290, 53}},    {"share1", {10, 55, 290, 95}},  {"row", {10, 95, 290, 145}},
      {"left", {10, 95, 110, 145}},    {"mid", {110, 95, 200, 145}},   {"right", {200, 95, 290, 145}},
      {"floating", {30, 100, 70, 120}}, {"share2", {10, 145, 290, 185}}, {"negative", {10, 180, 290, 190}},
  };
  for (const Expect& e : expected) EXPECT_EQ(content.FindControl(e.name)->GetPos(), e.pos) << e.name;
}

// For "a" the pos gives a width of 100 and the later width cuts it to 30, so the right edge is 40.
// For "b" the pos comes last and wins, leaving the edge at 110.
TEST_F(LayoutFormat, AttributesApplyInDocumentOrder) {
  WindowContent content;
  ASSERT_TRUE(BuildOne(content, Window("size=\"200,200\"", R"(
    <VerticalLayout>
      <HorizontalLayout name="a" float="true" pos="10,10,110,60" width="30" />
      <HorizontalLayout name="b" float="true" width="30" pos="10,10,110,60" />
    </VerticalLayout>)")).ok);
  EXPECT_EQ(content.FindControl("a")->GetPos(), (Rect{10, 10, 40, 60}));
  EXPECT_EQ(content.FindControl("b")->GetPos(), (Rect{10, 10, 110, 60}));
}

TEST_F(LayoutFormat, ColoursTakeTheirLastEightDigitsAndSixDigitsMeanTransparent) {
  struct Case {
    const char* value;
    std::uint32_t painted;  // over a black window
  };
  // Nine digits lose their first, leaving FFFFFFFF. Six digits read as 008BDE7D, whose alpha of 0
  // paints nothing. With alpha 0x80 over black each channel is scaled by 128/255: 0x2C becomes
  // 0x16, 0x8F becomes 0x48 and 0xFF becomes 0x80.
  const Case cases[] = {{"#FF2C8FFF", 0x2C8FFF}, {"0xFF2C8FFF", 0x2C8FFF}, {"#FFFFFFFFF", 0xFFFFFF},
                        {"#8BDE7D", 0x000000},   {"0x802C8FFF", 0x164880}};
  for (const Case& c : cases) {
    WindowContent content;
    ASSERT_TRUE(BuildOne(content, Window("size=\"20,20\"", "<VerticalLayout bkcolor=\"#FF000000\"><Control bkcolor=\"" +
                                                               std::string(c.value) + "\" /></VerticalLayout>"))
                    .ok);
    EXPECT_EQ(toolkit_testing::Picture(content).Rgb(10, 10), c.painted) << c.value;
  }
}

TEST_F(LayoutFormat, ImageDescriptionsPlaceCutAndStretchTheirImage) {
  // A 20 x 10 image: left half red, right half blue.
  const std::string halves = toolkit_testing::HalvesPng(20, 10, 0xFF0000, 0x0000FF);
  struct Case {
    const char* description;
    int x, y;
    std::uint32_t rgb;
  };
  // The control fills the 40 x 40 window, so an image without dest is doubled in width and its
  // colours meet at x = 20. In the case with dest 35 to 60, x = 38 lies about 3/25 into the image
  // and is red. Squeezing the image into the 5 visible columns would make that pixel blue, so dest
  // has to be clipped, not shrunk.
  const Case cases[] = {
      {"Halves.PNG", 10, 20, 0xFF0000},                             // bare name, any case, stretched
      {"Halves.PNG", 30, 20, 0x0000FF},
      {"file='halves.png' dest='30,30,35,35' ", 31, 32, 0xFF0000},  // trailing space
      {"file='halves.png' dest='30,30,35,35'", 20, 20, 0xFFFFFF},   // nothing outside dest
      {"file='halves.png' source='10,0,20,10'", 5, 5, 0x0000FF},    // right half stretched over all
      {"file='halves.png' dest='35,0,60,10'", 38, 5, 0xFF0000},     // dest cut to the control
      {"file='halves.png' corner='10,0,10,0'", 5, 20, 0xFF0000},    // corners kept unscaled
      {"file='halves.png' corner='10,0,10,0'", 35, 20, 0x0000FF},
      {"file='absent.png'", 20, 20, 0xFFFFFF},                      // nothing drawn
  };
  for (const Case& c : cases) {
    WindowContent content;
    // The control has no colour of its own, so a pixel its image leaves alone shows the white of
    // the layout behind it.
    std::string control = "<Control bkimage=\"" + std::string(c.description) + "\" />";
    ASSERT_TRUE(BuildOne(content,
                         Window("size=\"40,40\"", "<VerticalLayout bkcolor=\"#FFFFFFFF\">" + control + "</VerticalLayout>"),
                         {{"halves.png", halves}})
                    .ok);
    EXPECT_EQ(toolkit_testing::Picture(content).Rgb(c.x, c.y), c.rgb) << c.description << " at " << c.x << "," << c.y;
  }
}

TEST_F(LayoutFormat, AnImageMissingFromThePackageIsReadFromTheWorkingDirectoryOrRememberedAsFailed) {
  testing_support::TempDirectory directory;
  // The working directory belongs to the whole process, so the old one is kept to be put back
  // before the test ends.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(directory.path().c_str()), 0);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(directory.path() + "/beside.png", std::ios::binary) << toolkit_testing::SolidPng(4, 4, 0x00FF00);
  // The two controls share the 40 columns equally, so x = 10 samples the first image and x = 30
  // the second.
  const std::string layout = Window("size=\"40,20\"", R"(
    <HorizontalLayout bkcolor="#FFFFFFFF">
      <Control bkimage="beside.png" />
      <Control bkimage="later.png" />
    </HorizontalLayout>)");
  WindowContent first;
  ASSERT_TRUE(BuildOne(first, layout).ok);
  std::uint32_t beside = toolkit_testing::Picture(first).Rgb(10, 10);
  // This painting is what makes the lookup of later.png fail, as neither the package nor the
  // directory has it yet. The white backdrop shows instead.
  std::uint32_t later = toolkit_testing::Picture(first).Rgb(30, 10);
  // Appearing afterwards does not help: the failure is remembered.
  std::ofstream(directory.path() + "/later.png", std::ios::binary) << toolkit_testing::SolidPng(4, 4, 0x00FF00);
  // The same content is painted again without a rebuild, now that the file exists.
  std::uint32_t laterAgain = toolkit_testing::Picture(first).Rgb(30, 10);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(beside, 0x00FF00u);
  EXPECT_EQ(later, 0xFFFFFFu);
  EXPECT_EQ(laterAgain, 0xFFFFFFu);
}

// The first window declares one shared font, one of its own and its own default. The second
// declares none, so what it resolves can come only from the shared fonts.
TEST_F(LayoutFormat, FontsResolveOwnThenSharedThenTheDefaults) {
  WindowContent first;
  ASSERT_TRUE(BuildOne(first, Window("size=\"100,100\"", R"(
    <Font id="0" name="Shared Face" size="12" shared="true" default="true" />
    <Font id="1" name="Own Face" size="20" bold="true" />
    <Font id="2" name="Own Default" size="9" default="true" />
    <VerticalLayout />)")).ok);
  // Compares face, size and boldness together, so an attribute lost in reading would show here.
  EXPECT_EQ(first.ResolveFont(1), (toolkit::FontSpec{"Own Face", 20, true}));
  // Number 0 was declared shared, yet the declaring window finds it by number and does not fall
  // back to its own default.
  EXPECT_EQ(first.ResolveFont(0).face, "Shared Face");
  EXPECT_EQ(first.ResolveFont(7).face, "Own Default");   // unknown number: own default
  EXPECT_EQ(first.ResolveFont(-1).face, "Own Default");  // no number
  WindowContent second;
  ASSERT_TRUE(BuildOne(second, Window("size=\"100,100\"", "<VerticalLayout />")).ok);
  EXPECT_EQ(second.ResolveFont(1).face, "Shared Face");  // not shared: falls to the shared default
  // Number 0 is found among the shared fonts directly, with the size it was declared with.
  EXPECT_EQ(second.ResolveFont(0).size, 12);
}

TEST_F(LayoutFormat, DefaultsApplyBeforeOwnAttributesAndASharedOneReplacesTheEarlier) {
  // The value is itself a list of attributes, so its inner quotes are written as &quot;. Reading
  // the layout decodes them once, leaving width="8" showbutton1="false" to be read as attributes
  // in turn.
  auto layout = [](const char* width) {
    return Window("size=\"100,100\"", std::string("<Default name=\"VScrollBar\" shared=\"true\" value=\"width=&quot;") +
                                          width + "&quot; showbutton1=&quot;false&quot;\" />"
                                                  "<VerticalLayout vscrollbar=\"true\"><Control height=\"500\" />"
                                                  "</VerticalLayout>");
  };
  WindowContent first;
  ASSERT_TRUE(BuildOne(first, layout("8")).ok);
  auto* list = dynamic_cast<toolkit::Container*>(first.Root());
  // The 500 high control does not fit into 100, so the list needs its bar.
  ASSERT_NE(list->VerticalScrollBar(), nullptr);
  EXPECT_EQ(list->VerticalScrollBar()->Thickness(), 8);
  // The bar lies along the right edge, 100 - 8 = 92, over the full height.
  EXPECT_EQ(list->VerticalScrollBar()->GetPos(), (Rect{92, 0, 100, 100}));
  WindowContent second;
  ASSERT_TRUE(BuildOne(second, layout("12")).ok);
  // The first window was not built again, yet it now reports the second layout's value, because
  // both look at one shared set. The lookup uses lower case although the layout wrote VScrollBar.
  EXPECT_EQ(first.DefaultAttributes("vscrollbar"), "width=\"12\" showbutton1=\"false\"");
}

// Window, Font and Default attribute names match ignoring case; control attribute
// names (also those a Default's value lists) match exactly.
TEST_F(LayoutFormat, AttributeNamesMatchIgnoringCaseOnlyOnWindowFontAndDefault) {
  WindowContent content;
  // XML tells names apart by case, so "name" and "Name" on one control are two attributes and not
  // a repeated one. That lets a single layout carry both spellings, and the checks show which was
  // taken.
  ASSERT_TRUE(BuildOne(content, Window("SIZE=\"100,60\" FocusBorderColor=\"#FF00FF00\"", R"(
    <FONT ID="3" Name="Case Face" SIZE="17" Bold="true" />
    <Default Name="VScrollBar" VALUE="width=&quot;6&quot;" />
    <Default Name="Label" VALUE="HEIGHT=&quot;30&quot;" />
    <VerticalLayout vscrollbar="true">
      <Include source="part.xml" />
      <Button name="button" height="20" font="3" normalimage="n.png" />
      <Control name="tall" HEIGHT="500" Name="other" />
      <Label name="label" />
    </VerticalLayout>)"),
                       {{"part.xml", "<Windows><Control name=\"included\" height=\"10\" /></Windows>"}})
                  .ok);
  EXPECT_EQ(content.Attributes().size, (toolkit::Size{100, 60}));
  EXPECT_EQ(content.Attributes().focusBorderColour, 0xFF00FF00u);
  EXPECT_EQ(content.ResolveFont(3), (toolkit::FontSpec{"Case Face", 17, true}));
  auto* list = dynamic_cast<toolkit::Container*>(content.Root());
  ASSERT_NE(list->VerticalScrollBar(), nullptr);
  // The Default's own Name and VALUE were recognised in mixed case, and the width listed inside in
  // lower case took effect.
  EXPECT_EQ(list->VerticalScrollBar()->Thickness(), 6);
  // The HEIGHT inside the Default's value is not recognised as a control attribute, so the label
  // keeps 0, meaning no fixed height.
  EXPECT_EQ(content.FindControl("label")->FixedHeight(), 0);
  EXPECT_NE(content.FindControl("included"), nullptr);
  auto* button = dynamic_cast<toolkit::Button*>(content.FindControl("button"));
  ASSERT_NE(button, nullptr);
  // One attribute from each table a button's is built on.
  EXPECT_EQ(button->FixedHeight(), 20);
  EXPECT_EQ(button->FontId(), 3);
  // The package holds no n.png, so the role follows from the normalimage attribute being set and
  // not from an image having loaded.
  EXPECT_EQ(button->AccessibleRole(), ROLE_SYSTEM_PUSHBUTTON);  // drawn with an image
  EXPECT_EQ(content.FindControl("tall")->FixedHeight(), 0);
  // "Name" was not read as a second name, or it would have replaced "tall" and this lookup would
  // succeed.
  EXPECT_EQ(content.FindControl("other"), nullptr);
}

TEST_F(LayoutFormat, LabelsAndEditFieldsReadTheTextAttributesAlike) {
  // White text on black: without its "textcolor" a control shows no ink at all.
  struct Case {
    const char* attributes;
    int inkFrom, inkTo;  // where the text's rightmost column must lie
  };
  // The control is 200 wide and "abc" is short, so its right end tells the alignment. Right text
  // padding of 100 moves the right-aligned end from near 200 to near 100, hence the range 50 to
  // 100.
  const Case cases[] = {
      {"align=\"left\"", 0, 50},
      {"align=\"right\"", 150, 200},
      {"align=\"right\" textpadding=\"0,0,100,0\"", 50, 100},
  };
  // Runs the same cases and bounds on both elements, so the two may not drift apart in how they
  // read these attributes.
  for (const char* element : {"Label", "RichEdit"}) {
    for (const Case& c : cases) {
      WindowContent content;
      ASSERT_TRUE(BuildOne(content, Window("size=\"200,20\"", std::string("<HorizontalLayout bkcolor=\"#FF000000\"><") +
                                                                   element + " text=\"abc\" textcolor=\"#FFFFFFFF\" " +
                                                                   c.attributes + " /></HorizontalLayout>"))
                      .ok);
      int ink = toolkit_testing::Picture(content).RightmostInk(0, 0, 200, 20, 0x000000);
      EXPECT_GE(ink, c.inkFrom) << element << " " << c.attributes;
      EXPECT_LT(ink, c.inkTo) << element << " " << c.attributes;
    }
  }
}

// The included label comes first and takes 0 to 30, pushing "after" to 30, so the include's place
// among its siblings counts. The Windows element around the included controls takes no room
// itself. The source is written Part.XML while the entry is part.xml, and the entry's byte-order
// mark must not disturb reading.
TEST_F(LayoutFormat, IncludesBuildInPlaceAndElementNamesIgnoreCase) {
  WindowContent content;
  ASSERT_TRUE(BuildOne(content, Window("size=\"100,100\"", R"(
    <verticallayout>
      <INCLUDE source="Part.XML" />
      <Control name="after" height="10" />
    </verticallayout>)"),
                       {{"part.xml", "\xEF\xBB\xBF<Windows><Label name=\"inside\" height=\"30\" /></Windows>"}})
                  .ok);
  EXPECT_EQ(content.FindControl("inside")->GetPos(), (Rect{0, 0, 100, 30}));
  EXPECT_EQ(content.FindControl("after")->GetPos(), (Rect{0, 30, 100, 40}));
}

TEST_F(LayoutFormat, LayoutsThatCannotBeBuiltSayWhy) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
  };
  // The layout is well-formed and only followed by spaces, so its length, the limit plus the
  // layout's own characters, is the one reason to refuse it.
  const std::string tooLong = Window("size=\"1,1\"", "<VerticalLayout />" + std::string(toolkit::kMaxSkinEntrySize, ' '));
  // Each case swaps in its whole package, so the "missing" one has to hold some other file: a
  // package is in use, but w.xml is not in it. The layout that includes itself must end in an
  // error instead of recursing without end.
  const Case cases[] = {
      {"missing", {{"other.xml", Window("", "<VerticalLayout />")}}},
      {"empty", {{"w.xml", ""}}},
      {"not well-formed", {{"w.xml", "<Window><VerticalLayout></Window>"}}},
      {"too long", {{"w.xml", tooLong}}},
      {"no controls", {{"w.xml", Window("size=\"1,1\"", "")}}},
      {"includes itself", {{"w.xml", Window("", "<VerticalLayout><Include source=\"w.xml\" /></VerticalLayout>")}}},
      {"includes a missing file", {{"w.xml", Window("", "<VerticalLayout><Include source=\"x.xml\" /></VerticalLayout>")}}},
  };
  for (const Case& c : cases) {
    UseFixturePackage(c.files);
    WindowContent content;
    toolkit::BuildResult built = toolkit::BuildLayout("w.xml", content);
    EXPECT_FALSE(built.ok) << c.what;
    // The wording is left open here; only the malformed layout below has its message fixed.
    EXPECT_FALSE(built.error.empty()) << c.what;
  }
  // A layout that is no XML names its file, then the line.
  UseFixturePackage({{"w.xml", "<Window>\n<VerticalLayout></Window>"}});
  WindowContent malformed;
  EXPECT_EQ(toolkit::BuildLayout("w.xml", malformed).error, "w.xml: malformed XML at line 2");
  // Exactly at the limit is still read.
  const std::string atLimit = Window("", "<VerticalLayout />");
  // Pads with exactly the difference, so the entry's size equals the limit, one byte short of
  // being refused.
  UseFixturePackage({{"w.xml", atLimit + std::string(toolkit::kMaxSkinEntrySize - atLimit.size(), ' ')}});
  EXPECT_EQ(toolkit::ReadSkinEntry("w.xml")->size(), toolkit::kMaxSkinEntrySize);
}

// An executable's resource is read where it lies; replacing it with a copied package,
// or something that is no archive, leaves no trace of it.
TEST_F(LayoutFormat, APackageReadInPlaceServesItsEntriesUntilReplaced) {
  const std::string layout = Window("size=\"3,2\"", "<VerticalLayout />");
  // The package is not copied, so this string has to stay alive and unchanged for as long as the
  // package is in use, here until the failed replacement further down.
  const std::string inPlace = toolkit_testing::PackFixture({{"w.xml", layout}});
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(inPlace.data());
  ASSERT_TRUE(toolkit::UseSkinPackageInPlace(bytes, inPlace.size()));
  // Entry names match in any case. The result is optional, and the comparison fails if it is
  // empty.
  EXPECT_EQ(toolkit::ReadSkinEntry("W.XML"), layout);
  WindowContent content;
  EXPECT_TRUE(toolkit::BuildLayout("w.xml", content).ok);

  // Switches from the package in place to a copied one and back again, checking each time that an
  // entry only the previous package had is gone.
  UseFixturePackage({{"other.xml", layout}});
  EXPECT_FALSE(toolkit::ReadSkinEntry("w.xml"));
  ASSERT_TRUE(toolkit::UseSkinPackageInPlace(bytes, inPlace.size()));
  EXPECT_FALSE(toolkit::ReadSkinEntry("other.xml"));

  const std::string notAnArchive = "<Window />";
  // A refused replacement still drops the package that was in use, so callers must not count on
  // the old one after a failure.
  EXPECT_FALSE(toolkit::UseSkinPackageInPlace(reinterpret_cast<const std::uint8_t*>(notAnArchive.data()),
                                              notAnArchive.size()));
  EXPECT_FALSE(toolkit::HasSkinPackage());
  EXPECT_FALSE(toolkit::ReadSkinEntry("w.xml"));
  // Null with a length of zero is refused like any other data that is no archive.
  EXPECT_FALSE(toolkit::UseSkinPackageInPlace(nullptr, 0));
  EXPECT_FALSE(toolkit::HasSkinPackage());
}

TEST_F(LayoutFormat, InlineTagsFormatTextAndEverythingElseShowsAsWritten) {
  // Document lines carry "&", "<" and braces; with showhtml they must still show.
  struct Case {
    const char* text;
    bool html;
  };
  const Case cases[] = {{"Terms &amp; &lt;conditions&gt; {x}", false}, {"Terms &amp; &lt;conditions&gt; {x}", true},
                        {"{b}Terms{/b} &amp; {c #FF0000}&lt;conditions&gt;{/c} {x}", true},
                        {"{b}Terms{/i} &amp; {c #GG0000}&lt;conditions&gt; {x}", true}};
  // Holds one width for each case in order, so the indices below follow the order of the cases.
  std::vector<int> widths;
  for (const Case& c : cases) {
    WindowContent content;
    ASSERT_TRUE(BuildOne(content, Window("size=\"300,30\"", std::string("<VerticalLayout bkcolor=\"#FFFFFFFF\"><Text text=\"") +
                                                                  c.text + "\" showhtml=\"" + (c.html ? "true" : "false") +
                                                                  "\" textcolor=\"#FF000000\" /></VerticalLayout>"))
                    .ok);
    widths.push_back(toolkit_testing::Picture(content).RightmostInk(0, 0, 300, 30, 0xFFFFFF));
  }
  // Makes sure the first line is drawn at full length, as the other widths are measured against
  // it.
  EXPECT_GT(widths[0], 100);
  EXPECT_EQ(widths[1], widths[0]);  // no tags: the same text
  // Bold letters differ a little in width, so 20 pixels are allowed. The braces of tags that
  // worked are not drawn, which is why this line is not expected to be much longer than the first.
  EXPECT_GT(widths[2], widths[0] - 20);
  EXPECT_GT(widths[3], widths[0] - 20);  // broken tags do not swallow the line
}

TEST_F(LayoutFormat, TheSkinsFaceIsServedByTheInstalledChineseFont) {
  toolkit::LoadFontAliases();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Microsoft YaHei"));
  // Fontconfig expects both substitutions before matching: this one applies the configured rules,
  // aliases among them, and the next fills in properties the pattern leaves unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  ASSERT_NE(match, nullptr);
  FcChar8* family = nullptr;
  FcPatternGetString(match, FC_FAMILY, 0, &family);
  // The family string belongs to the matched pattern, so it is compared before that pattern is
  // destroyed.
  EXPECT_STREQ(reinterpret_cast<const char*>(family), "WenQuanYi Micro Hei");
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}

TEST_F(LayoutFormat, UnknownElementsGoToTheCallbackOrAreLeftOut) {
  // Returning null tells the builder that the callback does not know the element either, which is
  // how Dial gets left out.
  struct Maker : toolkit::IDialogBuilderCallback {
    toolkit::Control* CreateControl(const std::string& className) override {
      if (className != "Gauge") return nullptr;
      auto* label = new toolkit::Label;
      // The Gauge element has no name attribute, so finding "made" later proves that this very
      // object went into the tree.
      label->SetName("made");
      return label;
    }
  } maker;
  UseFixturePackage({{"w.xml", Window("size=\"50,50\"", R"(
    <VerticalLayout><Gauge height="20" text="42" /><Dial name="dial" /><Control name="last" /></VerticalLayout>)")}});
  WindowContent content;
  // BuildOne passes no callback, so the package, the build and the size are handled here one by
  // one.
  ASSERT_TRUE(toolkit::BuildLayout("w.xml", content, &maker).ok);
  content.SetSize({50, 50});
  ASSERT_NE(content.FindControl("made"), nullptr);
  // The layout's attributes are applied to the control the callback made: its text here, and its
  // height of 20 in the last check.
  EXPECT_EQ(content.FindControl("made")->GetText(), "42");
  EXPECT_EQ(content.FindControl("dial"), nullptr);
  // Starts at 20, directly below the gauge, so the dropped Dial left no gap and took no share.
  EXPECT_EQ(content.FindControl("last")->GetPos(), (Rect{0, 20, 50, 50}));
}

}  // namespace
