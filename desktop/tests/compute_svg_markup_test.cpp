// The window's reader of a figure's markup: pieces as the XML reader reads them, the
// attributes of a tag and references in character data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor/compute/svg_markup.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using compute::MarkupKind;

struct Read {
  MarkupKind kind;
  std::string text;
  std::string name;
  bool operator==(const Read&) const = default;
};

std::vector<Read> pieces(std::string_view document) {
  std::vector<Read> read;
  compute::MarkupReader reader(document);
  while (const std::optional<compute::MarkupPiece> piece = reader.next())
    read.push_back({piece->kind, std::string(piece->text), std::string(piece->name)});
  return read;
}

void PrintTo(const Read& read, std::ostream* out) {
  *out << static_cast<int>(read.kind) << " [" << read.text << "] " << read.name;
}

// Each piece whole, whatever it holds: a ">" in a quoted value, markup inside a comment, a
// section or an instruction, brackets in a declaration; the pieces give the document
// back. A "<" whose markup never ends takes the rest of the document.
TEST(MarkupReader, PiecesAsTheXmlReaderReadsThem) {
  const struct {
    const char* document;
    std::vector<Read> read;
  } cases[] = {
      {R"(<svg a='x>"y'>t &amp; u<g/></svg >)",
       {{MarkupKind::StartTag, R"(<svg a='x>"y'>)", "svg"},
        {MarkupKind::Text, "t &amp; u", ""},
        {MarkupKind::EmptyTag, "<g/>", "g"},
        {MarkupKind::EndTag, "</svg >", "svg"}}},
      {"<!-- <a> - > --><![CDATA[<b>]]]><?p <c>?><!DOCTYPE s [<!ENTITY e \"]>\">]>",
       {{MarkupKind::Comment, "<!-- <a> - > -->", ""},
        {MarkupKind::CData, "<![CDATA[<b>]]]>", ""},
        {MarkupKind::Other, "<?p <c>?>", ""},
        {MarkupKind::Other, "<!DOCTYPE s [<!ENTITY e \"]>\">]>", ""}}},
      {"<text\tx=\"1\"\n/>a", {{MarkupKind::EmptyTag, "<text\tx=\"1\"\n/>", "text"}, {MarkupKind::Text, "a", ""}}},
      {"a<b c=\"d>", {{MarkupKind::Text, "a", ""}, {MarkupKind::Unfinished, "<b c=\"d>", "b"}}},
      {"<!-- a -- >", {{MarkupKind::Unfinished, "<!-- a -- >", ""}}},
      {"< b>", {{MarkupKind::Unfinished, "< b>", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const std::vector<Read> read = pieces(c.document);
    EXPECT_EQ(read, c.read) << c.document;
    std::string joined;
    for (const Read& piece : read) joined += piece.text;
    EXPECT_EQ(joined, c.document);
  }
  compute::MarkupReader reader("<![CDATA[a<b]]>");
  EXPECT_EQ(reader.next()->content, "a<b");
}

// Attributes after any white space, in either quote, with white space around "="; reading
// ends at the end of the tag or at the first attribute that is not well formed.
TEST(AttributeReader, AttributesOfATag) {
  const struct {
    const char* tag;
    std::vector<std::string> read;  // name=quote value quote
  } cases[] = {
      {R"(<rect x="1" y='2'/>)", {"x=\"1\"", "y='2'"}},
      {"<rect\tclass = \"a b\"\n\rid='c\"d'>", {"class=\"a b\"", "id='c\"d'"}},
      {R"(<text data-a="x>y" xml:space="preserve">)", {"data-a=\"x>y\"", "xml:space=\"preserve\""}},
      {R"(<rect x="1"y="2"/>)", {"x=\"1\""}},
      {R"(<rect x=1 y="2"/>)", {}},
      {R"(<rect x/>)", {}},
      {"<g>", {}},
  };
  for (const auto& c : cases) {
    compute::MarkupReader reader(c.tag);
    const std::optional<compute::MarkupPiece> tag = reader.next();
    ASSERT_TRUE(tag && tag->opens()) << c.tag;
    std::vector<std::string> read;
    compute::AttributeReader attributes(*tag);
    while (const std::optional<compute::Attribute> attribute = attributes.next())
      read.push_back(std::string(attribute->name) + "=" + attribute->quote + std::string(attribute->value) +
                     attribute->quote);
    EXPECT_EQ(read, c.read) << c.tag;
  }
  compute::MarkupReader reader(R"(<rect class='zelqp-s2' x="5"/>)");
  const compute::MarkupPiece tag = *reader.next();
  EXPECT_EQ(compute::attribute(tag, "class"), "zelqp-s2");
  EXPECT_EQ(compute::attribute(tag, "y"), std::nullopt);
}

TEST(WithoutReferences, ReplacesTheReferencesItKnows) {
  const struct {
    const char* text;
    const char* replaced;
  } cases[] = {
      {"a &lt;b&gt; &amp;&quot;&apos;", "a <b> &\"'"},
      {"&#45;&#x2212;&#X41;", "-\u2212&#X41;"},
      {"&nbsp; &#xZZ; &#; & a", "&nbsp; &#xZZ; &#; & a"},
      {"&amp;lt;", "&lt;"},
      {"a &amp b", "a &amp b"},  // no ";" ends it
  };
  for (const auto& c : cases) EXPECT_EQ(compute::without_references(c.text), c.replaced) << c.text;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
