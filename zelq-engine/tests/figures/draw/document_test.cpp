/*
 * Checks how push_figure wraps a figure body into a complete SVG document and how xml_escape
 * cleans text. Each call to push_figure appends at most one Figure. It numbers the figure by its
 * place in the list, escapes the title and description into the markup, appends the suffix to the
 * description, and rewrites every CLIPID placeholder into a key unique to that figure. The
 * figure_test checker used on the results is itself tested here against a few broken documents.
 */
#include "zelq/figures/draw/document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figures::Figure;
using figures::FigureBody;

// Joined to the description with no separator, so its leading space is what parts "D." from "Your
// inputs".
constexpr const char* suffix = " Your inputs: Vs = 5.";

// Builds a body whose fields are, in order, title, elements and description, with a small
// rectangle and a one-line description by default.
FigureBody body(std::string title, std::string elements = "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>",
                std::string description = "A plot.") {
  return {std::move(title), std::move(elements), std::move(description)};
}

TEST(FigureDocument, IdsCountFiguresInTheListAndClipIdsReplaceEveryPlaceholder) {
  std::vector<Figure> figures;
  // A missing body adds nothing and uses up no number, so the next figure is still "-live-1".
  figures::push_figure(suffix, "elx-led-series-resistor", figures, std::nullopt);  // a kind without a body
  EXPECT_TRUE(figures.empty());
  figures::push_figure(suffix, "elx-led-series-resistor", figures, body("First"));
  // CLIPID appears three times (the id and two url references), so exactly three key occurrences
  // are expected after rewriting.
  const std::string clipped =
      "<clipPath id=\"CLIPID\"><rect width=\"1\" height=\"1\"/></clipPath>"
      "<g clip-path=\"url(#CLIPID)\"><path d=\"M1 1L2 2\" clip-path=\"url(#CLIPID)\"/></g>";
  figures::push_figure(suffix, "elx-led-series-resistor", figures, body("Second", clipped));
  ASSERT_EQ(figures.size(), 2u);
  // The id is the kind, "-live-", then the figure's 1-based place in the list.
  EXPECT_EQ(figures[0].id, "elx-led-series-resistor-live-1");
  EXPECT_EQ(figures[1].id, "elx-led-series-resistor-live-2");
  const std::string& svg = figures[1].svg;
  // The key uses the "zelqr-" prefix, the kind and the number, ending in "-k", while the title and
  // description ids end in "-t" and "-d".
  EXPECT_EQ(svg.find("CLIPID"), std::string::npos);
  std::size_t count = 0;
  for (std::size_t at = svg.find("zelqr-elx-led-series-resistor-2-k"); at != std::string::npos;
       at = svg.find("zelqr-elx-led-series-resistor-2-k", at + 1))
    ++count;
  EXPECT_EQ(count, 3u);
  EXPECT_NE(svg.find("aria-labelledby=\"zelqr-elx-led-series-resistor-2-t\""), std::string::npos);
  EXPECT_NE(svg.find("<title id=\"zelqr-elx-led-series-resistor-2-t\">Second</title>"), std::string::npos);
  for (const Figure& figure : figures) EXPECT_TRUE(figure_test::is_figure_document(figure.svg));
}

TEST(FigureDocument, WholeDocumentLayout) {
  std::vector<Figure> figures;
  figures::push_figure(suffix, "elx-zener-regulator", figures, body("T", "<g/>", "D."));
  ASSERT_EQ(figures.size(), 1u);
  // Fixed 520 by 340 canvas. The style sheet is inlined, then the title and description with their
  // ids, and the body elements come last, unchanged.
  const std::string expected =
      std::string("<svg class=\"zelqp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"zelqr-elx-zener-regulator-1-t\""
                  " aria-describedby=\"zelqr-elx-zener-regulator-1-d\" xmlns=\"http://www.w3.org/2000/svg\""
                  " font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" height=\"340\"><style>") +
      std::string(figures::figure_style_sheet) +
      "</style><title id=\"zelqr-elx-zener-regulator-1-t\">T</title><desc id=\"zelqr-elx-zener-regulator-1-d\">D. "
      "Your inputs: Vs = 5.</desc><g/></svg>";
  EXPECT_EQ(figures[0].svg, expected);
  // The stored description carries the suffix too, not only the markup.
  EXPECT_EQ(figures[0].description, "D. Your inputs: Vs = 5.");
}

TEST(FigureDocument, AtMostFourFigures) {
  std::vector<Figure> figures;
  // Five pushes with kind "k" and no suffix. The fifth is dropped, and the first four keep their
  // order.
  for (int i = 0; i < 5; ++i) figures::push_figure("", "k", figures, body("F" + std::to_string(i)));
  ASSERT_EQ(figures.size(), 4u);
  EXPECT_EQ(figures[3].title, "F3");
}

TEST(FigureDocument, TitleAndDescriptionEscapedInTheDocumentOnly) {
  std::vector<Figure> figures;
  // Empty elements are accepted. The apostrophe and braces are expected to pass through unescaped.
  figures::push_figure(suffix, "k", figures, body("V < 5 & I > 2 it's {}", "", "R1 > 2 \"typ\""));
  figures::push_figure(suffix, "k", figures, body("Empty", "", ""));
  ASSERT_EQ(figures.size(), 2u);
  // The Figure fields keep the raw text; only the svg string holds entities.
  EXPECT_EQ(figures[0].title, "V < 5 & I > 2 it's {}");
  EXPECT_EQ(figures[0].description, std::string("R1 > 2 \"typ\"") + suffix);
  EXPECT_NE(figures[0].svg.find(">V &lt; 5 &amp; I &gt; 2 it's {}</title>"), std::string::npos);
  EXPECT_NE(figures[0].svg.find(">R1 &gt; 2 &quot;typ&quot; Your inputs"), std::string::npos);
  // An empty description leaves just the suffix, leading space included.
  EXPECT_EQ(figures[1].description, suffix);
  for (const Figure& figure : figures) EXPECT_TRUE(figure_test::is_figure_document(figure.svg));
}

TEST(XmlEscape, EntitiesInOrderAndForbiddenCharactersDropped) {
  // The cases show that "&" is escaped even inside an existing entity, that "'" and non-ASCII
  // letters are kept, that control characters other than tab are dropped, that U+FFFE and U+FFFF
  // are dropped, and that a stray lead byte becomes U+FFFD.
  const std::pair<std::string, std::string> cases[] = {
      {"a & b", "a &amp; b"},
      {"&amp;", "&amp;amp;"},
      {"<tag attr=\"v\">", "&lt;tag attr=&quot;v&quot;&gt;"},
      {"it's Ω", "it's Ω"},
      {std::string("a\x01" "b\tc\x1f" "d"), "ab\tcd"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},  // U+FFFE and U+FFFF
      {"bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(figures::xml_escape(text), escaped) << text;
}

TEST(FigureCheck, RejectsBrokenDocuments) {
  // Each rejected document breaks one rule: an unclosed element, a line break in the document, nan
  // in path data, or an infinite attribute value. "inf" as plain text content is accepted.
  EXPECT_FALSE(figure_test::is_figure_document("<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>"));
  EXPECT_FALSE(figure_test::is_figure_document("<svg xmlns=\"http://www.w3.org/2000/svg\">\n</svg>"));
  EXPECT_FALSE(figure_test::is_figure_document(
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M1 nanL2 2\"/></svg>"));
  EXPECT_FALSE(figure_test::is_figure_document(
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle cx=\"-inf\" cy=\"1\" r=\"1\"/></svg>"));
  EXPECT_TRUE(figure_test::is_figure_document(
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><text class=\"info\" x=\"1\" y=\"2\">inf</text></svg>"));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
