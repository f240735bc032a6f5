// Formulas with the toolkit: the font service over the embedded fonts, the typesetting
// probe (every formula of the catalogue among its cases), and painting into a draw list.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "support/embedded_data.hpp"
#include "velmor/draw/fonts.hpp"
#include "velmor/typeset/paint.hpp"
#include "velmor/typeset/tree.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A headless context with the embedded fonts installed and baked, shared by the suite:
// baking is the slow part.
struct RealFonts : testing::Test {
  // The context is created once and shared by every test of the suite, because baking the fonts is
  // slow.
  static inline ImGuiContext* context = nullptr;
  static void SetUpTestSuite() {
    // The previous current context is saved and restored, so the suite leaves the thread as it
    // found it. Each test then selects the shared context in SetUp.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGui::GetIO().IniFilename = nullptr;
    draw::install_fonts(*context);
    // Installing only registers the fonts; building bakes the atlas. A failure here fails the
    // whole suite.
    ASSERT_TRUE(draw::build_fonts(*context));
    ImGui::SetCurrentContext(previous);
  }
  static void TearDownTestSuite() { ImGui::DestroyContext(context); }
  // Each test is re-selected into the shared context, because a test such as the layout-with-fonts
  // one clears the current context.
  void SetUp() override { ImGui::SetCurrentContext(context); }
};

// The tree text must be valid JSON, because value() is called on the parse result directly. The
// result is "ok" or the typesetter's error text.
std::string probe(typeset::FontService& fonts, std::string_view tree, float size = 21.0f) {
  const auto result = typeset::try_typeset(fonts, json::parse(tree).value(), size);
  return result.ok() ? "ok" : result.error().text;
}

// The width comes from the font's CalcTextSizeA at the requested size. The baseline is the font's
// ascent scaled by size / FontSize, for example at 21 with a 21-pixel font it is Ascent itself. It
// must lie between 0.6 em and 1 em.
TEST_F(RealFonts, ServiceMeasuresWithTheFamilyFontScaledToTheSize) {
  typeset::ImGuiFonts fonts;
  for (float size : {10.5f, 15.5f, 21.0f, 36.75f}) {
    const typeset::SharedText text = fonts.lay_out("x+1", draw::Family::MathItalic, size, 0xff0000ffu);
    const ImFont* font = draw::family_font(draw::Family::MathItalic, size)->font;
    ASSERT_EQ(text->font, font) << size;
    EXPECT_EQ(text->width, font->CalcTextSizeA(size, FLT_MAX, -1.0f, "x+1").x) << size;
    // The ascent, not the line height, places the baseline.
    EXPECT_EQ(text->first_baseline, font->Ascent * (size / font->FontSize)) << size;
    EXPECT_LT(*text->first_baseline, size);
    EXPECT_GT(*text->first_baseline, 0.6f * size);
  }
  // An empty text has no baseline and zero width, matching the fake fonts.
  EXPECT_FALSE(fonts.lay_out("", draw::Family::Math, 21.0f, 0)->first_baseline.has_value());
  EXPECT_EQ(fonts.lay_out("", draw::Family::Math, 21.0f, 0)->width, 0.0f);
}

// The cache key covers text, family, size and colour. The same four give back the same shared
// pointer, and changing any one of them gives a different one.
TEST_F(RealFonts, ServiceServesARepeatedTextFromItsCache) {
  typeset::ImGuiFonts fonts;
  const typeset::SharedText first = fonts.lay_out("sin", draw::Family::Math, 21.0f, 1);
  EXPECT_EQ(fonts.lay_out("sin", draw::Family::Math, 21.0f, 1), first);
  EXPECT_NE(fonts.lay_out("sin", draw::Family::Math, 21.0f, 2), first);
  EXPECT_NE(fonts.lay_out("sin", draw::Family::MathItalic, 21.0f, 1), first);
  EXPECT_NE(fonts.lay_out("sin", draw::Family::Math, 15.5f, 1), first);
}

TEST_F(RealFonts, LayoutWithFontsSetsTheFormulaInOneColourInTheGivenContext) {
  // With no current context, layout_with_fonts must select the given context itself and then
  // restore the caller's null.
  ImGui::SetCurrentContext(nullptr);
  const typeset::MathBox box =
      typeset::layout_with_fonts(*context, json::parse(R"(["g",[["i","x"],["t","if"]]])").value(), 0xff102030u, 21.0f);
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "the caller's context is restored";
  // The shared context is restored before the font checks, which look fonts up through it.
  ImGui::SetCurrentContext(context);
  ASSERT_EQ(box.items.size(), 2u);
  // Unlike the test typesetter, which has two colours, this sets both the italic atom and the "t"
  // text in the one given colour.
  for (const typeset::MathItem& item : box.items) {
    const typeset::LaidOutText& text = *std::get<typeset::Text>(item).text;
    EXPECT_EQ(text.colour, 0xff102030u) << text.text;
    EXPECT_NE(text.font, nullptr) << text.text;
  }
  EXPECT_EQ(std::get<typeset::Text>(box.items[0]).text->font, draw::family_font(draw::Family::MathItalic, 21.0f)->font);
}

// Errors print width x height+depth in shortest float text at size 21, so -1 em prints as -21.
// 1e38 × 21 overflows float to inf. The sum 0.5 - 0.25 and the small 0.1 are positive and pass.
// The empty group is 0 wide and fails.
TEST_F(RealFonts, ProbeReportsEmptyNonFiniteAndInvalidFormulas) {
  typeset::ImGuiFonts fonts;
  const struct {
    std::string_view tree;
    std::string_view result;
  } cases[] = {
      {R"(["g",[["s",-1.0]]])", "empty or not finite: -21 x 0+0"},
      {R"(["g",[["s",1e38]]])", "empty or not finite: inf x 0+0"},  // the float product overflows
      {R"(["g",[["s",-1e38]]])", "empty or not finite: -inf x 0+0"},
      {R"(["g",[["s",0.5],["s",-0.25]]])", "ok"},
      {R"(["g",[["s",0.1]]])", "ok"},
      {R"(["g",[]])", "empty or not finite: 0 x 0+0"},
      {R"(["g",[["i","x"],["zz",1]]])", "unknown node zz with 1 arguments"},
      {R"(["f",["n","1"]])", "unknown node f with 1 arguments"},
      {R"(["g",[["i","x"]]])", "ok"},
      // Beyond the toolkit's 16-bit characters: measured as its replacement glyph.
      {R"(["g",[["i","\ud835\udc65"]]])", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(probe(fonts, c.tree), c.result) << c.tree;
  // A superscript node passes the probe with a positive width and height.
  const auto typeset = typeset::try_typeset(fonts, json::parse(R"(["^",["i","x"],["n","2"]])").value(), 21.0f);
  ASSERT_TRUE(typeset.ok());
  EXPECT_GT(typeset.value().width, 0.0f);
  EXPECT_GT(typeset.value().height, 0.0f);
}

// Floats print without an exponent, with as many digits as reading them back needs: FLT_MAX is
// written out in full, any NaN prints as "NaN" whatever its sign, and infinities print as inf with
// their sign.
TEST(ProbeNumbers, ShortestTextThatReadsBackWithoutExponent) {
  const struct {
    float value;
    std::string_view text;
  } cases[] = {
      {0.0f, "0"},          {21.5f, "21.5"}, {-21.0f, "-21"},   {0.1f, "0.1"},        {14.7f, "14.7"},
      {1e20f, "100000000000000000000"},     {1e-5f, "0.00001"}, {FLT_MAX, "340282350000000000000000000000000000000"},
      {NAN, "NaN"},         {-NAN, "NaN"},   {INFINITY, "inf"}, {-INFINITY, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(typeset::shortest_float_text(c.value), c.text) << c.value;
}

// Every equation of the catalogue at 21 and every condition formula at 15.5 typesets.
TEST_F(RealFonts, EveryCatalogueFormulaPassesTheProbe) {
  // These are the same formulas as the layout test's catalogue check, but measured with the
  // embedded fonts and at the same two sizes.
  typeset::ImGuiFonts fonts;
  int equations = 0;
  for (const json::Member& cap : data_test::embedded_catalogue().find("caps")->as_object()) {
    if (const json::Value* equation = cap.value.find("math")) {
      const auto result = typeset::try_typeset(fonts, *equation, 21.0f);
      EXPECT_TRUE(result.ok()) << cap.name << ": " << (result.ok() ? "" : result.error().text);
      ++equations;
    }
    for (const json::Value& condition : data_test::array_member(cap.value, "cond_math")) {
      if (condition.is_null()) continue;
      const auto result = typeset::try_typeset(fonts, condition, 15.5f);
      EXPECT_TRUE(result.ok()) << cap.name << " condition: " << (result.ok() ? "" : result.error().text);
    }
  }
  EXPECT_GT(equations, 0);
}

// ---------------------------------------------------------------------------------------
// Painting

struct Painting : RealFonts {
  // The display size and frame time are set before NewFrame. TearDown ends the frame, so each test
  // runs inside exactly one open frame.
  void SetUp() override {
    RealFonts::SetUp();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(400, 300);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
  }
  void TearDown() override { ImGui::EndFrame(); }

  // A list as a window's list starts a frame.
  static void start(ImDrawList& list) {
    // Both lists start in the state a window's list has at the start of a frame: emptied, clipped
    // to the full screen, with the font texture bound. Any vertex difference then comes only from
    // the shapes added.
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
  }
};

// The lists match only when the vertex and index counts are equal and the bytes are identical.
bool same_vertices(const ImDrawList& a, const ImDrawList& b) {
  if (a.VtxBuffer.Size != b.VtxBuffer.Size || a.IdxBuffer.Size != b.IdxBuffer.Size) return false;
  if (a.VtxBuffer.Size == 0) return a.IdxBuffer.Size == 0;  // empty buffers hold no array to compare
  return std::memcmp(a.VtxBuffer.Data, b.VtxBuffer.Data, sizeof(ImDrawVert) * a.VtxBuffer.Size) == 0 &&
         std::memcmp(a.IdxBuffer.Data, b.IdxBuffer.Data, sizeof(ImDrawIdx) * a.IdxBuffer.Size) == 0;
}

// Each item is drawn at origin (10, 20) as exactly the toolkit call for its shape at the shifted
// position. For example, text at (1, -15) goes to (11, 5). A line whose width is zero or negative
// draws nothing.
TEST_F(Painting, EachItemIsTheToolkitShapeAtTheOrigin) {
  constexpr typeset::Colour colour = 0xff3366ccu;
  constexpr typeset::Colour text_colour = 0xff00ff00u;
  typeset::ImGuiFonts fonts;
  const typeset::SharedText text = fonts.lay_out("x", draw::Family::MathItalic, 21.0f, text_colour);
  const ImFont* font = text->font;
  const typeset::Point origin{10, 20};
  const struct {
    std::string_view name;
    typeset::MathItem item;
    std::function<void(ImDrawList&)> expected;
  } cases[] = {
      {"text", typeset::Text{text, {1, -15}},
       [&](ImDrawList& l) { l.AddText(font, 21.0f, ImVec2(11, 5), text_colour, "x"); }},
      {"rect", typeset::Rect{{1, 2}, {5, 7}},
       [](ImDrawList& l) { l.AddRectFilled(ImVec2(11, 22), ImVec2(15, 27), colour); }},
      {"dot", typeset::Dot{{3, 4}, 2.5f}, [](ImDrawList& l) { l.AddCircleFilled(ImVec2(13, 24), 2.5f, colour); }},
      {"ring", typeset::Ring{{3, 4}, 2.5f, 1.5f},
       [](ImDrawList& l) { l.AddCircle(ImVec2(13, 24), 2.5f, colour, 0, 1.5f); }},
      {"line", typeset::Line{{{0, 0}, {4, 4}, {8, 0}}, 1.2f},
       [](ImDrawList& l) {
         const ImVec2 points[] = {{10, 20}, {14, 24}, {18, 20}};
         l.AddPolyline(points, 3, colour, ImDrawFlags_None, 1.2f);
       }},
      {"line of width 0", typeset::Line{{{0, 0}, {4, 4}}, 0.0f}, [](ImDrawList&) {}},
      {"line of negative width", typeset::Line{{{0, 0}, {4, 4}}, -1.0f}, [](ImDrawList&) {}},
  };
  for (const auto& c : cases) {
    ImDrawList painted(ImGui::GetDrawListSharedData()), expected(ImGui::GetDrawListSharedData());
    start(painted);
    start(expected);
    // The given colour fills rects, dots, rings and lines, while text keeps its own laid-out
    // colour.
    typeset::paint(painted, origin, std::span(&c.item, 1), colour);
    c.expected(expected);
    EXPECT_TRUE(same_vertices(painted, expected)) << c.name;
  }
}

// Items are painted in their order, so the dot's vertices follow the rect's and it is drawn on
// top.
TEST_F(Painting, LaterItemsAreDrawnOverEarlierOnes) {
  const typeset::MathItem items[] = {typeset::Rect{{0, 0}, {4, 4}}, typeset::Dot{{2, 2}, 1.0f}};
  ImDrawList painted(ImGui::GetDrawListSharedData()), expected(ImGui::GetDrawListSharedData());
  start(painted);
  start(expected);
  typeset::paint(painted, {0, 0}, items, 0xffffffffu);
  expected.AddRectFilled(ImVec2(0, 0), ImVec2(4, 4), 0xffffffffu);
  expected.AddCircleFilled(ImVec2(2, 2), 1.0f, 0xffffffffu);
  EXPECT_TRUE(same_vertices(painted, expected));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
