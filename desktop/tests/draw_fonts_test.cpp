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

// The macro makes velmor_family_catalogue_text() available; the last test scans that text for
// characters.
VELMOR_EMBEDDED_TEXT(velmor_family_catalogue)

namespace {
namespace VELMOR_TEST_FILE {

// A context of its own, destroyed with the object.
struct Context {
  ImGuiContext* context = ImGui::CreateContext();
  ~Context() { ImGui::DestroyContext(context); }
  // ImGui::GetIO acts on the current context, so atlas() makes this context current first and
  // leaves it current.
  ImFontAtlas& atlas() {
    ImGui::SetCurrentContext(context);
    return *ImGui::GetIO().Fonts;
  }
};

// The installed families, built once for the whole suite: baking them is the slow part.
struct FontsTest : testing::Test {
  // The suite context is built in SetUpTestSuite and deleted in TearDownTestSuite. SetUp makes it
  // current before each test, because Context::atlas switches contexts elsewhere.
  static inline Context* installed = nullptr;
  static void SetUpTestSuite() {
    installed = new Context;
    draw::install_fonts(*installed->context);
    // A failed bake aborts the suite setup, so no test runs against an unbuilt atlas.
    ASSERT_TRUE(draw::build_fonts(*installed->context));
  }
  static void TearDownTestSuite() { delete installed; }
  void SetUp() override { ImGui::SetCurrentContext(installed->context); }

  static ImFont* font(draw::Family family, float size) {
    // A failure is recorded when the family has no font at that size, and null is returned, so
    // callers assert before using it.
    std::optional<draw::FamilyFont> found = draw::family_font(family, size);
    EXPECT_TRUE(found.has_value()) << draw::family_name(family);
    return found ? found->font : nullptr;
  }
};

// One face alone at the size, as a reference for the glyphs a family should take from it.
float advance_in_face(draw::Face face, char32_t character, float size) {
  // Context::atlas makes the temporary context current, so the previous one is saved here and
  // restored before returning.
  ImGuiContext* current = ImGui::GetCurrentContext();
  Context alone;
  const draw::EmbeddedFont* found = &draw::embedded_font(face);
  ImFontConfig config;
  // The atlas reads the embedded bytes in place and must not free them.
  config.FontDataOwnedByAtlas = false;
  // The range holds printable ASCII 0x20 to 0x7E and U+2245 (≅), the one non-ASCII character these
  // checks ask about; the zero ends the list.
  static const ImWchar range[] = {0x20, 0x7E, 0x2245, 0x2245, 0};
  ImFont* font = alone.atlas().AddFontFromMemoryTTF(const_cast<char*>(found->bytes.data()),
                                                    static_cast<int>(found->bytes.size()), size, &config, range);
  alone.atlas().Build();
  const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(character));
  // The value -1 marks a character the face lacks; the checks below test for it with EXPECT_LT
  // against zero.
  const float advance = glyph != nullptr ? glyph->AdvanceX : -1.0f;
  ImGui::SetCurrentContext(current);
  return advance;
}

// Faces and families by their names, so a failure reads as one.
std::vector<std::string_view> face_names(const std::vector<draw::Face>& faces) {
  std::vector<std::string_view> names;
  for (draw::Face face : faces) names.push_back(draw::embedded_font(face).name);
  return names;
}

TEST(FontFamilies, MembersInLookupOrder) {
  using Names = std::vector<std::string_view>;
  // Each family lists its faces in the order searched for a glyph, and every list ends with sans.
  const std::pair<std::string_view, Names> expected[] = {
      {"proportional", Names{"sans"}},
      {"monospace", Names{"mono", "sans"}},
      {"bold", Names{"bold", "sans"}},
      {"math", Names{"serif", "sans"}},
      {"math-it", Names{"serif-it", "serif", "sans"}},
      {"math-bf", Names{"serif-bf", "serif", "sans"}},
  };
  const std::vector<draw::FontFamily> families = draw::font_families();
  ASSERT_EQ(families.size(), std::size(expected));
  for (std::size_t i = 0; i < families.size(); ++i) {
    // The family at index i must have enum value i.
    EXPECT_EQ(families[i].family, static_cast<draw::Family>(i)) << "in the order of the enum";
    EXPECT_EQ(draw::family_name(families[i].family), expected[i].first);
    EXPECT_EQ(face_names(families[i].members), expected[i].second) << expected[i].first;
  }
}

TEST(FontFamilies, SixEmbeddedFaces) {
  std::vector<std::string_view> names;
  for (const draw::EmbeddedFont& font : draw::embedded_fonts()) {
    // embedded_font(face) must return the very entry in the list, not another object.
    EXPECT_EQ(&draw::embedded_font(font.face), &font) << font.name;
    names.push_back(font.name);
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{"sans", "bold", "mono", "serif", "serif-it", "serif-bf"}));
}

TEST_F(FontsTest, AtlasStaysWithinTheTextureLimit) {
  EXPECT_LE(installed->atlas().TexWidth, 4096);
  EXPECT_LE(installed->atlas().TexHeight, 4096);
  EXPECT_TRUE(installed->atlas().IsBuilt());
}

TEST_F(FontsTest, FirstMemberWithTheGlyphProvidesIt) {
  using draw::Face;
  using draw::Family;
  const struct {
    Family family;
    float size;
    char32_t character;
    Face face;
  } cases[] = {
      {Family::Math, 21.0f, U'x', Face::Serif},
      {Family::Proportional, 14.5f, U'x', Face::Sans},
      {Family::MathItalic, 15.5f, U'x', Face::SerifItalic},
      {Family::MathItalic, 21.0f, U'≅', Face::Sans},  // no serif face has it
      {Family::MathBold, 21.0f, U'≅', Face::Sans},
      {Family::Monospace, 14.0f, U'x', Face::Mono},
      {Family::Bold, 22.0f, U'x', Face::Bold},
  };
  // A glyph in a family must have the advance of the expected face baked alone at the same size.
  // Serif and sans differ for x at 21, so matching advances identify the face, and ≅ is missing
  // from both serif faces, so the math families fall through to sans.
  for (const auto& c : cases) {
    ImFont* family = font(c.family, c.size);
    ASSERT_NE(family, nullptr);
    const ImFontGlyph* glyph = family->FindGlyphNoFallback(static_cast<ImWchar>(c.character));
    ASSERT_NE(glyph, nullptr) << draw::family_name(c.family);
    EXPECT_EQ(glyph->AdvanceX, advance_in_face(c.face, c.character, c.size)) << draw::family_name(c.family);
  }
  EXPECT_NE(advance_in_face(Face::Serif, U'x', 21.0f), advance_in_face(Face::Sans, U'x', 21.0f));
  EXPECT_LT(advance_in_face(Face::SerifItalic, U'≅', 21.0f), 0.0f);
  EXPECT_LT(advance_in_face(Face::Serif, U'≅', 21.0f), 0.0f);
}

TEST_F(FontsTest, NearestBakedSizeAtTheAskedPixelSize) {
  using draw::Family;
  const struct {
    Family family;
    float size;
    float baked;
  } cases[] = {
      {Family::Proportional, 14.5f, 14.5f}, {Family::Proportional, 13.0f, 13.5f}, {Family::Bold, 23.0f, 24.0f},
      {Family::Math, 15.0f, 15.5f},         {Family::MathItalic, 36.75f, 21.0f},  {Family::Monospace, 1.0f, 14.0f},
  };
  for (const auto& c : cases) {
    std::optional<draw::FamilyFont> found = draw::family_font(c.family, c.size);
    ASSERT_TRUE(found.has_value()) << draw::family_name(c.family);
    EXPECT_EQ(found->font->FontSize, c.baked) << draw::family_name(c.family) << " " << c.size;
    EXPECT_EQ(found->pixel_size, c.size);
  }
}

TEST(FontsInstall, TwoContextsGetEqualFamilies) {
  Context first, second;
  draw::install_fonts(*first.context);
  // An explicit scale of 1.0 must give the same configs as the default.
  draw::install_fonts(*second.context, 1.0f);
  const ImVector<ImFontConfig>& a = first.atlas().ConfigData;
  const ImVector<ImFontConfig>& b = second.atlas().ConfigData;
  ASSERT_EQ(a.Size, b.Size);
  ASSERT_GT(a.Size, 0);
  for (int i = 0; i < a.Size; ++i) {
    EXPECT_STREQ(a[i].Name, b[i].Name);
    // Equal FontData pointers show both atlases point at the same embedded bytes.
    EXPECT_EQ(a[i].FontData, b[i].FontData);
    EXPECT_EQ(a[i].SizePixels, b[i].SizePixels);
    EXPECT_EQ(a[i].MergeMode, b[i].MergeMode);
    EXPECT_FALSE(a[i].FontDataOwnedByAtlas);
  }
}

TEST(FontsInstall, FontBytesAreReadInPlace) {
  Context context;
  draw::install_fonts(*context.context);
  const draw::EmbeddedFont& sans = draw::embedded_font(draw::Face::Sans);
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
  std::optional<draw::FamilyFont> body = draw::family_font(draw::Family::Proportional, 14.5f);
  ASSERT_TRUE(body.has_value());
  // A content scale of 2.0 doubles the asked size: 14.5 becomes 29.0.
  EXPECT_EQ(body->pixel_size, 29.0f);
}

// An atlas that cannot fit even without oversampling is baked smaller and drawn scaled
// up, so text keeps the size asked for.
TEST(FontsInstall, TooLargeAtlasIsBakedSmaller) {
  Context context;
  draw::install_fonts(*context.context);
  // A 1024 limit forces the fallback. OversampleH of 1 shows oversampling was dropped. A
  // FontGlobalScale above 1 and a FontSize below 14.5 show the smaller bake being scaled up, while
  // pixel_size stays at 14.5.
  ASSERT_TRUE(draw::build_fonts(*context.context, 1024));
  ImFontAtlas& atlas = context.atlas();
  EXPECT_EQ(atlas.TexWidth, 1024);
  EXPECT_LE(atlas.TexHeight, 1024);
  EXPECT_EQ(atlas.ConfigData[0].OversampleH, 1);
  EXPECT_GT(ImGui::GetIO().FontGlobalScale, 1.0f);
  std::optional<draw::FamilyFont> body = draw::family_font(draw::Family::Proportional, 14.5f);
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
  // Every string of both catalogues, keys included, joins the window texts; parse().value()
  // expects both texts to be valid JSON.
  for (std::string_view text : {electronics_engineering::model_catalogue_text(), velmor_family_catalogue_text()})
    each_string(json::parse(text).value(), [&](const std::string& s) { texts.push_back(s); });
  ImFont* prose = font(draw::Family::Proportional, 14.5f);
  ImFont* formula = font(draw::Family::MathItalic, 21.0f);
  for (const std::string& text : texts)
    for (char32_t c : uni::decode_valid(text)) {
      // Characters below 0x20 are left out of the check.
      if (c < 0x20) continue;
      // Each character must be in the baked set and found without fallback in both the prose
      // family and the formula family.
      EXPECT_TRUE(draw::is_baked_character(c)) << std::hex << static_cast<unsigned>(c) << " in " << text;
      EXPECT_NE(prose->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << static_cast<unsigned>(c);
      EXPECT_NE(formula->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
