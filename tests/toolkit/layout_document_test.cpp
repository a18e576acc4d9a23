// Reading layouts into the plain tree the builder walks, with whichever XML reader the platform
// has: both trees run this file against the same kept dump and the same refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_document.h"
#include "support/fixture_files.h"

namespace {

using toolkit::LayoutDocument;
using toolkit::LayoutElement;
using toolkit::ReadLayoutDocument;

// Writes an element before its children, two spaces of indent for each level, with attributes in
// stored order. Values are not escaped, so a decoded quote shows bare: the value "<>&' comes out
// as v=""<>&'".
void DumpElement(const LayoutElement& element, int depth, std::string& out) {
  out += std::string(2 * depth, ' ') + element.name;
  for (const auto& attribute : element.attributes) out += " " + attribute.name + "=\"" + attribute.value + "\"";
  out += "\n";
  for (const LayoutElement& child : element.children) DumpElement(child, depth + 1, out);
}

// A refusal becomes a one-line dump, so a layout that fails to read shows up as an ordinary
// difference, and the missing root is not dereferenced.
std::string Dump(const LayoutDocument& document) {
  if (!document.root) return "refused: " + document.refusal + "\n";
  std::string out;
  DumpElement(*document.root, 0, out);
  return out;
}

// Splits at newlines without adding an empty last line: for "a\n" the first pass ends with start
// at 2, the size, and the loop stops. Empty lines in the middle are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every layout the skin package carries, in name order, read into one dump.
TEST(LayoutReading, TheSkinsLayoutsGiveTheKeptTree) {
  std::string dump;
  for (const std::string& name : fixtures::TreeOf(OVELSTRA_SKIN_LAYOUTS)) {
    if (!name.ends_with(".xml")) continue;
    // The heading names the layout, so a difference further down can be traced to its file.
    dump += "== " + name + "\n" + Dump(ReadLayoutDocument(fixtures::ReadHostFile(OVELSTRA_SKIN_LAYOUTS "/" + name)));
  }
  const std::vector<std::string> actual = Lines(dump);
  const std::vector<std::string> kept = Lines(fixtures::ReadHostFile(OVELSTRA_KEPT_LAYOUT_DUMP));
  // Compares only the shared length and stops at the first difference, because one added line
  // would make all later ones differ. The size check afterwards catches a dump that is merely the
  // beginning of the other.
  for (std::size_t i = 0; i < actual.size() && i < kept.size(); ++i) {
    ASSERT_EQ(actual[i], kept[i]) << "line " << i + 1 << " of the dump";
  }
  EXPECT_EQ(actual.size(), kept.size());
}

TEST(LayoutReading, KeepsElementsAndAttributesInOrderAndLeavesTheRestOut) {
  struct Case {
    const char* what;
    std::string xml;
    const char* dump;
  };
  // The CDATA case holds markup, <X/>, that must not turn into an element. Attributes keep the
  // order b, a as written, so a reader that sorts them would fail.
  const Case cases[] = {
      {"nesting and order", "<Window b=\"2\" a=\"1\"><X/><Y><Z c=''/></Y><X/></Window>",
       "Window b=\"2\" a=\"1\"\n  X\n  Y\n    Z c=\"\"\n  X\n"},
      {"byte-order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window/>", "Window\n"},
      {"text, comments, CDATA and instructions dropped",
       "<!-- a --><?p x?><Window>text<!-- b --><![CDATA[<X/>]]><?q y?><Y/>more</Window><!-- c -->\n",
       "Window\n  Y\n"},
      {"references decoded", "<Window v=\"&quot;&lt;&gt;&amp;&apos;&#x4E2D;&#25991;\"/>",
       "Window v=\"\"<>&'\xE4\xB8\xAD\xE6\x96\x87\"\n"},
      {"UTF-8 names and values", "<Window \xE5\x90\x8D=\"\xE5\x80\xBC\"/>", "Window \xE5\x90\x8D=\"\xE5\x80\xBC\"\n"},
      {"whitespace in values becomes spaces", "<Window v=\"a\tb\nc\"/>", "Window v=\"a b c\"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dump(ReadLayoutDocument(c.xml)), c.dump) << c.what;
}

// A document type declaration is refused, so nothing a layout declares is ever expanded.
TEST(LayoutReading, MalformedInputIsRefusedAtItsLine) {
  struct Case {
    const char* what;
    std::string xml;
    int line;
  };
  const Case cases[] = {
      {"end tag of another element", "<Window>\n  <VerticalLayout>\n</Window>\n", 3},
      {"ends inside an element", "<Window>\n  <VerticalLayout>\n", 2},  // the line of the last character
      {"ends inside a tag", "<Window>\n<Control name=\"x", 2},
      {"value without quotes", "<Window>\n  <Control name=abc />\n</Window>\n", 2},
      {"attribute without value", "<Window>\n  <Control name />\n</Window>\n", 2},
      {"attribute given twice", "<Window>\n  <Control name=\"a\" name=\"b\" />\n</Window>\n", 2},
      {"two roots", "<Window/>\n<Window/>\n", 2},
      {"text beside the root", "<Window/>\nabc\n", 2},
      {"bad UTF-8", "<Window>\n  <Control text=\"a\xC3\x28\" />\n</Window>\n", 2},
      {"byte no UTF-8 begins with", "<Window>\n\n  <Control text=\"\xFF\" />\n</Window>\n", 3},
      {"encoded surrogate", "<Window text=\"\xED\xA0\x80\"/>", 1},
      {"control character", std::string("<Window>\n\0</Window>", 19), 2},
      {"document type", "<!DOCTYPE Window>\n<Window/>\n", 1},
      {"declared entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE Window [<!ENTITY e \"x\">]>\n<Window v=\"&e;\"/>\n", 2},
      {"empty", "", 1},
      {"only a byte-order mark", "\xEF\xBB\xBF", 1},
      {"only whitespace", "  \n ", 2},
  };
  for (const Case& c : cases) {
    LayoutDocument document = ReadLayoutDocument(c.xml);
    EXPECT_FALSE(document.root) << c.what;
    // The whole message is compared, so the platform's XML reader must not let its own wording
    // through.
    EXPECT_EQ(document.refusal, "malformed XML at line " + std::to_string(c.line)) << c.what;
  }
}

}  // namespace
