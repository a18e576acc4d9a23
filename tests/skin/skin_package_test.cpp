// Checks the built skin package as the toolkit will meet it (the container, every image
// decoded at its stated size, every layout parsed, the two documents' line structure), and
// the program's icon and manifest that are embedded next to it.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "zip/archive.h"

namespace {

// One archive entry after reading: the name as stored, the compression method and flag bits the
// archive reports, and the unpacked content.
struct Entry {
  std::string name;
  int method = 0;
  unsigned long flag = 0;
  std::string bytes;
};

// The defaults lean towards failure: a file that cannot be opened as an archive comes back
// unopened and with a comment, so neither check on them can pass by accident.
struct Package {
  bool opened = false;
  bool comment = true;
  std::map<std::string, Entry> entries;  // keyed by the lower-case name
};

std::string lower(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which plain
  // char gives for bytes above 0x7F where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Without a comment the end of central directory record is the file's last 22 bytes,
// ending in a comment length of 0.
bool has_comment(const std::string& bytes) {
  // The size test comes first because it keeps the subtractions below from wrapping on a short
  // file. The two zero bytes are built with a count, since a "\0\0" literal would be taken as an
  // empty string.
  return bytes.size() < 22 || bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") != 0 ||
         bytes.compare(bytes.size() - 2, 2, std::string(2, '\0')) != 0;
}

// Opens the whole file from memory and unpacks each entry in turn. The first entry that cannot be
// read ends the loop, and the package then counts as not opened.
Package read_package(const char* path) {
  Package package;
  const std::string bytes = read_file(path);
  auto archive = zip::Archive::OpenMemory(bytes.data(), bytes.size());
  if (!archive) return package;
  package.comment = has_comment(bytes);
  bool ok = true;
  for (std::size_t index = 0; ok && index < archive->EntryCount(); ++index) {
    const zip::Entry& info = archive->EntryAt(index);
    Entry entry{info.name, info.method, info.flags, {}};
    std::vector<std::uint8_t> content;
    ok = archive->ReadWholeEntry(index, content) == zip::ReadStatus::kOk;
    entry.bytes.assign(content.begin(), content.end());
    package.entries[lower(entry.name)] = entry;
  }
  package.opened = ok;
  return package;
}

// The package is read on the first call and shared by the tests after that, so no test may depend
// on changing it.
const Package& package() {
  static const Package read = read_package(SKIN_PACKAGE);
  return read;
}

// Ignores case, as the keys are lower-case. The pointer stays valid for the whole run because the
// package is static and constant; it is null when nothing has that name.
const Entry* find(const std::string& name) {
  auto it = package().entries.find(lower(name));
  return it == package().entries.end() ? nullptr : &it->second;
}

// A layout file with the name of its root element and whether its bytes begin with the UTF-8 byte
// order mark.
struct Layout {
  const char* name;
  const char* root;
  bool byte_order_mark;
};

// This list drives the content, parse and image tests alike. A layout added to the package needs a
// row here, or the comparison of stored and expected names fails.
const Layout kLayouts[] = {
    {"install.xml", "Window", true},           {"configpage.xml", "Windows", true},
    {"installingpage.xml", "Windows", true},   {"finishpage.xml", "Windows", true},
    {"msgBox.xml", "Window", false},           {"pathmsgbox.xml", "Window", false},
    {"eula.xml", "Window", false},             {"privacypolicy.xml", "Window", false},
    {"default.xml", "ScrollbarConfig", false},
};

// An image with its decoded size in pixels at scale 1; the scale 2 sizes are derived from it.
struct Image {
  const char* name;
  int width;
  int height;
};

// The numbers in the rows count, not the digits in the names: bb_260_40.png is expected to be 42
// pixels high. With 49 images, 47 companions and 9 layouts the package holds 105 entries.
const Image kImages[] = {
    {"install_bk.png", 655, 269},       {"finish_bk.png", 655, 339},
    {"logo_84_84.png", 84, 84},         {"logo_zi.png", 103, 26},
    {"bg0.jpg", 656, 325},              {"bg1.jpg", 656, 325},
    {"b_260_42.png", 260, 42},          {"b_260_42_h.png", 260, 42},
    {"bb_260_40.png", 260, 42},         {"bb_260_40_h.png", 260, 42},
    {"min.png", 25, 25},                {"min_h.png", 25, 25},
    {"min_p.png", 25, 25},              {"close_n.png", 25, 25},
    {"close_h.png", 25, 25},            {"close_p.png", 25, 25},
    {"close_l.png", 9, 7},              {"close2.png", 14, 14},
    {"head.png", 600, 32},              {"arrow_down.png", 7, 6},
    {"arrow_down_hover.png", 7, 6},     {"arrow_up.png", 7, 6},
    {"arrow_up_hover.png", 7, 6},       {"pathline.png", 495, 35},
    {"modify.png", 104, 35},            {"modify_pressed.png", 104, 35},
    {"hide.png", 104, 35},              {"hide_pressed.png", 104, 35},
    {"hide_disable.png", 104, 36},      {"process_top.png", 490, 4},
    {"msgWarning.png", 51, 51},         {"warning.png", 49, 48},
    {"sho.png", 67, 27},                {"ok.png", 67, 27},
    {"ok_ho.png", 67, 27},              {"scroll.png", 8, 50},
    // In the package although no layout draws them.
    {"arrow_down_disable.png", 8, 7},   {"arrow_down_pressed.png", 7, 6},
    {"arrow_up_disable.png", 8, 7},     {"arrow_up_pressed.png", 7, 6},
    {"edit.png", 224, 30},              {"error.png", 67, 27},
    {"error_ho.png", 67, 27},           {"line.png", 656, 2},
    {"logo_line.png", 107, 28},         {"min2.png", 14, 14},
    {"process_bottom.png", 420, 3},     {"uninst_process_bottom.png", 420, 3},
    {"uninst_process_top.png", 420, 3},
};

// Comparing sizes first keeps the start offset from wrapping when the text is shorter than the
// ending.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Owns its name, unlike Image, because the companions' names are put together at run time.
struct StoredImage {
  std::string name;
  int width;
  int height;
};

// The soft page backgrounds are scaled up smoothly on displays of scale 2.
const std::set<std::string> kWithoutCompanion = {"install_bk.png", "finish_bk.png"};

// Every image above and, but for those, its companion for displays of scale 2,
// "<name>@2x.<ext>", with twice the pixels in each direction.
std::vector<StoredImage> every_image() {
  std::vector<StoredImage> images;
  for (const Image& image : kImages) {
    const std::string name = image.name;
    const std::size_t dot = name.rfind('.');
    images.push_back({name, image.width, image.height});
    if (kWithoutCompanion.count(name) == 0)
      images.push_back({name.substr(0, dot) + "@2x" + name.substr(dot), image.width * 2, image.height * 2});
  }
  return images;
}

// Builds the expected names from the two tables and the stored names from the archive, then
// compares them as sets. Stored names keep their case here, so a file packed with different
// capitals fails although find would accept it.
TEST(SkinPackage, IsOneFlatDeflatedArchiveOfExactlyTheNamedFiles) {
  ASSERT_TRUE(package().opened) << SKIN_PACKAGE;
  EXPECT_FALSE(package().comment);
  std::set<std::string> expected;
  for (const Layout& layout : kLayouts) expected.insert(layout.name);
  for (const StoredImage& image : every_image()) expected.insert(image.name);
  std::set<std::string> stored;
  for (const auto& [key, entry] : package().entries) {
    stored.insert(entry.name);
    EXPECT_EQ(entry.method, 8) << entry.name << " is not deflated";
    // Bit 0 of a zip entry's flags marks it as encrypted; the other bits are not checked.
    EXPECT_EQ(entry.flag & 1u, 0u) << entry.name << " is encrypted";
    // A name with either kind of slash would put the file in a folder, and the archive has to be
    // flat.
    EXPECT_EQ(entry.name.find_first_of("/\\"), std::string::npos) << entry.name;
    EXPECT_FALSE(entry.bytes.empty()) << entry.name;
  }
  // Set equality catches both a file left out and one that no table names.
  EXPECT_EQ(stored, expected);
}

// Decodes each image from memory, so the real content is checked and not just the name or the
// header.
TEST(SkinPackage, ImagesDecodeInTheirFormatAtTheirStatedSizes) {
  for (const StoredImage& image : every_image()) {
    SCOPED_TRACE(image.name);
    const Entry* entry = find(image.name);
    ASSERT_NE(entry, nullptr);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    // Closing tells the loader that no more data follows, so a truncated image shows up here; both
    // calls have to succeed before the pixels are used.
    const bool decoded =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(entry->bytes.data()), entry->bytes.size(),
                                nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr);
    // The pixbuf belongs to the loader, so it is not released separately and must not be used
    // after the loader is gone.
    GdkPixbuf* pixbuf = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    gchar* format_name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    // The format is recognised from the data, so a JPEG stored under a .png name fails.
    // EXPECT_STREQ accepts a null name and reports it as a mismatch.
    EXPECT_STREQ(format_name, ends_with(image.name, ".jpg") ? "jpeg" : "png");
    ASSERT_NE(pixbuf, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), image.width);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), image.height);
    // The format name is a newly allocated string that the caller has to free.
    g_free(format_name);
    g_object_unref(loader);
  }
}

TEST(SkinPackage, LayoutsParseWithTheirRootAndByteOrderMark) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const Entry* entry = find(layout.name);
    ASSERT_NE(entry, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the mark. A mark that is present but not expected fails too.
    EXPECT_EQ(entry->bytes.rfind("\xEF\xBB\xBF", 0) == 0, layout.byte_order_mark);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(entry->bytes.data(), entry->bytes.size());
    ASSERT_TRUE(parsed) << parsed.description() << " at byte " << parsed.offset;
    // The document element is the first real element, so an XML declaration before it does not
    // matter.
    EXPECT_STREQ(document.document_element().name(), layout.root);
  }
}

// The file named by an image description: "name.png" or "file='name.png' dest='...'".
std::string described_file(const std::string& description) {
  static const std::regex quoted("file='([^']*)'");
  std::smatch match;
  return std::regex_search(description, match, quoted) ? match[1].str() : description;
}

// Walks the tree and adds every image name it meets to the set. A Default element carries other
// controls' attributes as text in its value, so one value can name several files; elsewhere an
// attribute whose name ends in "image" describes a single one.
void collect_images(const pugi::xml_node& node, std::set<std::string>& names) {
  static const std::regex in_default("file='([^']*)'");
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    const std::string name = attribute.name();
    const std::string value = attribute.value();
    if (std::string(node.name()) == "Default" && name == "value") {
      // Steps through each file='...' in the value; the default-constructed iterator marks the
      // end.
      for (std::sregex_iterator it(value.begin(), value.end(), in_default), end; it != end; ++it)
        names.insert((*it)[1].str());
    } else if (ends_with(name, "image") && !value.empty()) {
      // Handles both forms: file='min.png' dest='0,0,25,25' gives min.png, and a plain min.png is
      // taken whole.
      names.insert(described_file(value));
    }
  }
  for (const pugi::xml_node& child : node.children()) collect_images(child, names);
}

// Gathers the names from all layouts before judging, so one failure lists every image that is
// missing. The lookup ignores case, so a layout may spell a packed name with other capitals.
TEST(SkinPackage, EveryImageALayoutNamesIsPackedButTheFourKnownAbsentOnes) {
  std::set<std::string> missing;
  for (const Layout& layout : kLayouts) {
    const Entry* entry = find(layout.name);
    ASSERT_NE(entry, nullptr) << layout.name;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(entry->bytes.data(), entry->bytes.size())) << layout.name;
    std::set<std::string> named;
    collect_images(document, named);
    for (const std::string& image : named)
      if (find(image) == nullptr) missing.insert(image);
  }
  // These names have to keep the layouts' own spelling: arrow_down_pressed.png is packed, the name
  // ending in preesed is not.
  const std::set<std::string> absent = {"arrow_down_preesed.png", "arrow_up_preesed.png", "b_216_64_disable.png",
                                        "scroll1.png"};
  // The match is exact both ways, so packing one of the four or dropping its last mention in the
  // layouts also means changing the list.
  EXPECT_EQ(missing, absent);
}

// Expected line counts of one document. The blank counts are part of the totals: of 402 body
// lines, 35 are empty.
struct Document {
  const char* name;
  int body_lines;
  int blank_body_lines;
  int headings;
  int blank_headings;
};

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. The two bytes
// C3 A9 count as one character.
size_t characters(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(SkinPackage, DocumentsKeepTheirLineStructure) {
  const Document documents[] = {{"eula.xml", 402, 35, 0, 0}, {"privacypolicy.xml", 215, 27, 28, 3}};
  for (const Document& expected : documents) {
    SCOPED_TRACE(expected.name);
    const Entry* entry = find(expected.name);
    ASSERT_NE(entry, nullptr);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(entry->bytes.data(), entry->bytes.size()));
    const pugi::xml_node list = document.select_node("/Window/VerticalLayout/VerticalLayout").node();
    // The nodes are only handles into the parsed document, which therefore has to outlive this
    // vector.
    std::vector<pugi::xml_node> labels(list.children("Label").begin(), list.children("Label").end());
    // Two labels come before the text, so eula.xml needs 2 + 402 + 0 = 404 and privacypolicy.xml 2
    // + 215 + 28 = 245. Stopping here on a mismatch also protects the fixed indexes below.
    ASSERT_EQ(labels.size(), static_cast<size_t>(2 + expected.body_lines + expected.headings));
    // The first label is the title, in font 6 and not empty; the second is an empty one below it.
    EXPECT_STREQ(labels[0].attribute("font").value(), "6");
    EXPECT_STRNE(labels[0].attribute("text").value(), "");
    EXPECT_STREQ(labels[1].attribute("text").value(), "");
    Document seen{expected.name, 0, 0, 0, 0};
    for (size_t i = 2; i < labels.size(); ++i) {
      const std::string text = labels[i].attribute("text").value();
      const std::string font = labels[i].attribute("font").value();
      const std::string height = labels[i].attribute("height").value();
      // The limit is in characters, not bytes, so text outside ASCII is not counted longer than it
      // is.
      EXPECT_LE(characters(text), 122u) << text;
      EXPECT_STREQ(labels[i].attribute("textcolor").value(), "#000000");
      EXPECT_STREQ(labels[i].attribute("showhtml").value(), "true");
      EXPECT_FALSE(labels[i].attribute("name"));
      // Font and height together tell a heading from body text. Any other pair than 5/18 is
      // counted as body and must then be 0/16.
      if (font == "5" && height == "18") {
        ++seen.headings;
        // The comparison adds 1 for an empty text and 0 otherwise.
        seen.blank_headings += text.empty();
      } else {
        EXPECT_EQ(font + "/" + height, "0/16") << "line " << i;
        ++seen.body_lines;
        seen.blank_body_lines += text.empty();
      }
    }
    EXPECT_EQ(seen.body_lines, expected.body_lines);
    EXPECT_EQ(seen.blank_body_lines, expected.blank_body_lines);
    EXPECT_EQ(seen.headings, expected.headings);
    EXPECT_EQ(seen.blank_headings, expected.blank_headings);
  }
}

std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramResources, IconHoldsOne128PixelImageWith32BitColour) {
  const std::string icon = file_bytes(PROGRAM_ICON);
  // An icon file starts with a 6-byte header and a 16-byte entry per image, so 22 bytes cover
  // every offset read below. A file that cannot be read arrives empty and stops here.
  ASSERT_GE(icon.size(), 22u);
  // Without the cast a byte of 128 would read as -128 where char is signed.
  auto byte = [&](size_t at) { return static_cast<unsigned char>(icon[at]); };
  // Two-byte fields are stored low byte first, so bytes 1 and 0 give 1 + 0 * 256 = 1.
  EXPECT_EQ(byte(4) | byte(5) << 8, 1) << "image count";
  EXPECT_EQ(byte(6), 128);
  EXPECT_EQ(byte(7), 128);
  EXPECT_EQ(byte(12) | byte(13) << 8, 32) << "bits per pixel";
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // The entry only claims a size and a depth; decoding the image shows that the pixels agree.
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(icon.data()), icon.size(), nullptr) &&
              gdk_pixbuf_loader_close(loader, nullptr));
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  ASSERT_NE(pixbuf, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 128);
  EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 128);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
  g_object_unref(loader);
}

TEST(ProgramResources, ManifestAsksForAdministratorAndCommonControls6OnAnyArchitecture) {
  pugi::xml_document manifest;
  ASSERT_TRUE(manifest.load_file(PROGRAM_MANIFEST));
  // A search that finds nothing gives an empty node whose attributes read as "", so a missing
  // element fails the comparisons instead of crashing.
  const pugi::xml_node level = manifest.select_node("//requestedExecutionLevel").node();
  EXPECT_STREQ(level.attribute("level").value(), "requireAdministrator");
  EXPECT_STREQ(level.attribute("uiAccess").value(), "false");
  // The path includes the parent so that an identity of the program itself is not taken for that
  // of the library it depends on.
  const pugi::xml_node controls = manifest.select_node("//dependentAssembly/assemblyIdentity").node();
  EXPECT_STREQ(controls.attribute("name").value(), "Microsoft.Windows.Common-Controls");
  EXPECT_STREQ(controls.attribute("version").value(), "6.0.0.0");
  EXPECT_STREQ(controls.attribute("processorArchitecture").value(), "*");
}

// The program hands UTF-8 texts to the ANSI calls, which Windows reads in the code page the
// manifest asks for (honoured from Windows 10 1903 on).
TEST(ProgramResources, ManifestAsksForTheUtf8CodePage) {
  pugi::xml_document manifest;
  ASSERT_TRUE(manifest.load_file(PROGRAM_MANIFEST));
  const pugi::xml_node application = manifest.child("assembly").child("application");
  // pugixml treats xmlns as an ordinary attribute, so the namespace has to be written on this very
  // element; an inherited one would not be seen.
  EXPECT_STREQ(application.attribute("xmlns").value(), "urn:schemas-microsoft-com:asm.v3");
  const pugi::xml_node codePage = application.child("windowsSettings").child("activeCodePage");
  EXPECT_STREQ(codePage.attribute("xmlns").value(), "http://schemas.microsoft.com/SMI/2019/WindowsSettings");
  EXPECT_STREQ(codePage.text().get(), "UTF-8");
}

// Windows would stretch the bitmap of a process that is not aware of each monitor's scale; Wine
// treats every process as aware, so only the manifest itself shows this.
TEST(ProgramResources, ManifestDeclaresPerMonitorV2AwarenessWithItsFallback) {
  pugi::xml_document manifest;
  ASSERT_TRUE(manifest.load_file(PROGRAM_MANIFEST));
  const pugi::xml_node settings = manifest.child("assembly").child("application").child("windowsSettings");
  const pugi::xml_node awareness = settings.child("dpiAwareness");
  EXPECT_STREQ(awareness.attribute("xmlns").value(), "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
  // Windows takes the first entry of the list that it knows, so the order matters.
  EXPECT_STREQ(awareness.text().get(), "PerMonitorV2, PerMonitor");
  // Older Windows versions that do not know dpiAwareness read this setting instead.
  const pugi::xml_node fallback = settings.child("dpiAware");
  EXPECT_STREQ(fallback.attribute("xmlns").value(), "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
  EXPECT_STREQ(fallback.text().get(), "true/pm");
}

}  // namespace
