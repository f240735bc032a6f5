// The embedded fonts on a headless toolkit context: the families and their order, which
// face a character comes from, the atlas limit, and that every character of the
// catalogues and of the window's own texts is baked.

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <functional>

#include "electronics_engineering/model_catalogue.hpp"
#include "velmor/draw/fonts.hpp"
#include "zelq/platform/embed.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/unicode.hpp"

VELMOR_EMBEDDED_TEXT(velmor_family_catalogue)

namespace {

// A context of its own, destroyed with the object.
struct Context {
  ImGuiContext* context = ImGui::CreateContext();
  ~Context() { ImGui::DestroyContext(context); }
  ImFontAtlas& atlas() {
    ImGui::SetCurrentContext(context);
    return *ImGui::GetIO().Fonts;
  }
};

// The installed families, built once for the whole suite: baking them is the slow part.
struct FontsTest : testing::Test {
  static inline Context* installed = nullptr;
  static void SetUpTestSuite() {
    installed = new Context;
    draw::install_fonts(*installed->context);
    ASSERT_TRUE(draw::build_fonts(*installed->context));
  }
  static void TearDownTestSuite() { delete installed; }
  void SetUp() override { ImGui::SetCurrentContext(installed->context); }

  static ImFont* font(std::string_view family, float size) {
    std::optional<draw::FamilyFont> found = draw::family_font(family, size);
    EXPECT_TRUE(found.has_value()) << family;
    return found ? found->font : nullptr;
  }
};

// One face alone at the size, as a reference for the glyphs a family should take from it.
float advance_in_face(std::string_view face, char32_t character, float size) {
  ImGuiContext* current = ImGui::GetCurrentContext();
  Context alone;
  const draw::EmbeddedFont* found = nullptr;
  for (const draw::EmbeddedFont& font : draw::embedded_fonts())
    if (font.name == face) found = &font;
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;
  static const ImWchar range[] = {0x20, 0x7E, 0x2245, 0x2245, 0};
  ImFont* font = alone.atlas().AddFontFromMemoryTTF(const_cast<char*>(found->bytes.data()),
                                                    static_cast<int>(found->bytes.size()), size, &config, range);
  alone.atlas().Build();
  const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(character));
  const float advance = glyph != nullptr ? glyph->AdvanceX : -1.0f;
  ImGui::SetCurrentContext(current);
  return advance;
}

TEST(FontFamilies, MembersInLookupOrder) {
  using Members = std::vector<std::string>;
  const std::vector<draw::FontFamily> expected = {
      {"proportional", Members{"sans"}},
      {"monospace", Members{"mono", "sans"}},
      {"bold", Members{"bold", "sans"}},
      {"math", Members{"serif", "sans"}},
      {"math-it", Members{"serif-it", "serif", "sans"}},
      {"math-bf", Members{"serif-bf", "serif", "sans"}},
  };
  EXPECT_EQ(draw::font_families(), expected);
}

TEST(FontFamilies, SixEmbeddedFaces) {
  std::vector<std::string_view> names;
  for (const draw::EmbeddedFont& font : draw::embedded_fonts()) names.push_back(font.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"sans", "bold", "mono", "serif", "serif-it", "serif-bf"}));
}

TEST_F(FontsTest, AtlasStaysWithinTheTextureLimit) {
  EXPECT_LE(installed->atlas().TexWidth, 4096);
  EXPECT_LE(installed->atlas().TexHeight, 4096);
  EXPECT_TRUE(installed->atlas().IsBuilt());
}

TEST_F(FontsTest, FirstMemberWithTheGlyphProvidesIt) {
  const struct {
    std::string_view family;
    float size;
    char32_t character;
    std::string_view face;
  } cases[] = {
      {"math", 21.0f, U'x', "serif"},   {"prose", 14.5f, U'x', "sans"},     {"math-it", 15.5f, U'x', "serif-it"},
      {"math-it", 21.0f, U'≅', "sans"},  // no serif face has it
      {"math-bf", 21.0f, U'≅', "sans"}, {"monospace", 14.0f, U'x', "mono"}, {"bold", 22.0f, U'x', "bold"},
  };
  for (const auto& c : cases) {
    ImFont* family = font(c.family, c.size);
    ASSERT_NE(family, nullptr);
    const ImFontGlyph* glyph = family->FindGlyphNoFallback(static_cast<ImWchar>(c.character));
    ASSERT_NE(glyph, nullptr) << c.family;
    EXPECT_EQ(glyph->AdvanceX, advance_in_face(c.face, c.character, c.size)) << c.family;
  }
  EXPECT_NE(advance_in_face("serif", U'x', 21.0f), advance_in_face("sans", U'x', 21.0f));
  EXPECT_LT(advance_in_face("serif-it", U'≅', 21.0f), 0.0f);
  EXPECT_LT(advance_in_face("serif", U'≅', 21.0f), 0.0f);
}

TEST_F(FontsTest, NearestBakedSizeAtTheAskedPixelSize) {
  const struct {
    std::string_view family;
    float size;
    float baked;
  } cases[] = {
      {"proportional", 14.5f, 14.5f}, {"prose", 13.0f, 13.5f},    {"bold", 23.0f, 24.0f},
      {"math", 15.0f, 15.5f},         {"math-it", 36.75f, 21.0f}, {"monospace", 1.0f, 14.0f},
  };
  for (const auto& c : cases) {
    std::optional<draw::FamilyFont> found = draw::family_font(c.family, c.size);
    ASSERT_TRUE(found.has_value()) << c.family;
    EXPECT_EQ(found->font->FontSize, c.baked) << c.family << " " << c.size;
    EXPECT_EQ(found->pixel_size, c.size);
  }
  EXPECT_FALSE(draw::family_font("serif", 14.0f).has_value());
}

TEST(FontsInstall, TwoContextsGetEqualFamilies) {
  Context first, second;
  draw::install_fonts(*first.context);
  draw::install_fonts(*second.context, 1.0f);
  const ImVector<ImFontConfig>& a = first.atlas().ConfigData;
  const ImVector<ImFontConfig>& b = second.atlas().ConfigData;
  ASSERT_EQ(a.Size, b.Size);
  ASSERT_GT(a.Size, 0);
  for (int i = 0; i < a.Size; ++i) {
    EXPECT_STREQ(a[i].Name, b[i].Name);
    EXPECT_EQ(a[i].FontData, b[i].FontData);
    EXPECT_EQ(a[i].SizePixels, b[i].SizePixels);
    EXPECT_EQ(a[i].MergeMode, b[i].MergeMode);
    EXPECT_FALSE(a[i].FontDataOwnedByAtlas);
  }
}

TEST(FontsInstall, FontBytesAreReadInPlace) {
  Context context;
  draw::install_fonts(*context.context);
  const draw::EmbeddedFont& sans = draw::embedded_fonts()[0];
  int uses = 0;
  for (const ImFontConfig& config : context.atlas().ConfigData) {
    EXPECT_FALSE(config.FontDataOwnedByAtlas);
    uses += config.FontData == sans.bytes.data();
  }
  // Every family ends with the sans face, at each of its sizes.
  EXPECT_EQ(uses, 5 + 2 + 7 + 3 * 2);
}

TEST(FontsInstall, ContentScaleScalesThePixelSizes) {
  Context scaled;
  draw::install_fonts(*scaled.context, 2.0f);
  ImGui::SetCurrentContext(scaled.context);
  std::optional<draw::FamilyFont> body = draw::family_font("proportional", 14.5f);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->pixel_size, 29.0f);
}

// An atlas that cannot fit even without oversampling is baked smaller and drawn scaled
// up, so text keeps the size asked for.
TEST(FontsInstall, TooLargeAtlasIsBakedSmaller) {
  Context context;
  draw::install_fonts(*context.context);
  ASSERT_TRUE(draw::build_fonts(*context.context, 1024));
  ImFontAtlas& atlas = context.atlas();
  EXPECT_EQ(atlas.TexWidth, 1024);
  EXPECT_LE(atlas.TexHeight, 1024);
  EXPECT_EQ(atlas.ConfigData[0].OversampleH, 1);
  EXPECT_GT(ImGui::GetIO().FontGlobalScale, 1.0f);
  std::optional<draw::FamilyFont> body = draw::family_font("proportional", 14.5f);
  ASSERT_TRUE(body.has_value());
  EXPECT_LT(body->font->FontSize, 14.5f);
  EXPECT_FLOAT_EQ(body->pixel_size, 14.5f);
}

// Every string of a JSON text, keys included.
void each_string(const json::Value& value, const std::function<void(const std::string&)>& visit) {
  if (value.is_string()) visit(value.as_string());
  if (value.is_array())
    for (const json::Value& item : value.as_array()) each_string(item, visit);
  if (value.is_object())
    for (const json::Member& member : value.as_object()) {
      visit(member.name);
      each_string(member.value, visit);
    }
}

TEST_F(FontsTest, CataloguesAndWindowTextsAreBaked) {
  // Texts of the window itself that leave ASCII.
  std::vector<std::string> texts = {"{} · {}",
                                    "{} — {}",
                                    "— choose —",
                                    "☀ Light",
                                    "☾ Dark",
                                    "•",
                                    "…",
                                    "Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result",
                                    "+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔",
                                    "bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂",
                                    "gjpqyβγζημξρφχψ",
                                    "′″‴∬∭∮∯≈≤≥⟨⟩"};
  for (std::string_view text : {electronics_engineering::model_catalogue_text(), velmor_family_catalogue_text()})
    each_string(json::parse(text).value(), [&](const std::string& s) { texts.push_back(s); });
  ImFont* prose = font("proportional", 14.5f);
  ImFont* formula = font("math-it", 21.0f);
  for (const std::string& text : texts)
    for (char32_t c : uni::decode_valid(text)) {
      if (c < 0x20) continue;
      EXPECT_TRUE(draw::is_baked_character(c)) << std::hex << static_cast<unsigned>(c) << " in " << text;
      EXPECT_NE(prose->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << static_cast<unsigned>(c);
      EXPECT_NE(formula->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
