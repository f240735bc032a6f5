#include "velmor/draw/fonts.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "zelq/platform/embed.hpp"

VELMOR_EMBEDDED_TEXT(velmor_font_sans)
VELMOR_EMBEDDED_TEXT(velmor_font_bold)
VELMOR_EMBEDDED_TEXT(velmor_font_mono)
VELMOR_EMBEDDED_TEXT(velmor_font_serif)
VELMOR_EMBEDDED_TEXT(velmor_font_serif_italic)
VELMOR_EMBEDDED_TEXT(velmor_font_serif_bold)

namespace draw {
namespace {

// Inclusive pairs, zero-terminated, as the toolkit reads them; it keeps the pointer, so
// the array lives as long as the program. The toolkit's characters are 16-bit.
constexpr ImWchar baked_ranges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0100, 0x017F,  // Latin Extended-A
    0x0370, 0x03FF,  // Greek and Coptic
    0x2000, 0x206F,  // General Punctuation
    0x2070, 0x209F,  // Superscripts and Subscripts
    0x2100, 0x214F,  // Letterlike Symbols
    0x2190, 0x21FF,  // Arrows
    0x2200, 0x22FF,  // Mathematical Operators
    0x2300, 0x23FF,  // Miscellaneous Technical
    0x25A0, 0x25FF,  // Geometric Shapes
    0x2600, 0x2600,  // ☀ of the theme switch
    0x263E, 0x263E,  // ☾ of the theme switch
    0x27E8, 0x27E9,  // ⟨ ⟩, angle brackets of formulas
    0,
};

// Every size that the window's text styles and views ask for. Formulas are set at 21
// (equations) and 15.5 (conditions); their scripts, limits and big operators are drawn
// scaled from those.
constexpr float proportional_sizes[] = {12.0f, 13.5f, 14.0f, 14.5f, 16.0f};
constexpr float monospace_sizes[] = {14.0f, 17.0f};
constexpr float bold_sizes[] = {11.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f};
constexpr float math_sizes[] = {15.5f, 21.0f};

// A family's name, sizes and faces, in the order of Family. Every family ends with the
// proportional face; formula text falls back from its own face to upright serif first.
struct FamilyTraits {
  std::string_view name;
  std::span<const float> sizes;
  std::optional<Face> own_face;
  std::optional<Face> serif_fallback;
};
constexpr FamilyTraits family_traits[] = {
    {"proportional", proportional_sizes, std::nullopt, std::nullopt},
    {"monospace", monospace_sizes, Face::Mono, std::nullopt},
    {"bold", bold_sizes, Face::Bold, std::nullopt},
    {"math", math_sizes, Face::Serif, std::nullopt},
    {"math-it", math_sizes, Face::SerifItalic, Face::Serif},
    {"math-bf", math_sizes, Face::SerifBold, Face::Serif},
};
static_assert(std::size(family_traits) == static_cast<std::size_t>(Family::MathBold) + 1);

const FamilyTraits& traits(Family family) { return family_traits[static_cast<std::size_t>(family)]; }

// The name under which the merged font of a family and size is registered.
void font_name(char (&out)[40], Family family, float size) {
  const std::string_view name = family_name(family);
  std::snprintf(out, sizeof out, "%.*s %g", static_cast<int>(name.size()), name.data(), static_cast<double>(size));
}

// The toolkit copies font bytes that it is not given to own. Ours are read-only program
// data that lives as long as the program, so the copy is released and the atlas reads
// the embedded bytes where they are.
void read_in_place(ImFontConfig& config, const EmbeddedFont& font) {
  if (config.FontDataOwnedByAtlas && config.FontData != font.bytes.data()) IM_FREE(config.FontData);
  config.FontData = const_cast<char*>(font.bytes.data());
  config.FontDataOwnedByAtlas = false;
}

void add_family(ImFontAtlas& atlas, const FontFamily& family, float size, float scale) {
  bool first = true;
  for (const Face member : family.members) {
    const EmbeddedFont& font = embedded_font(member);
    ImFontConfig config;
    // The bytes are read-only program data: the atlas must neither free nor own them.
    config.FontDataOwnedByAtlas = false;
    config.MergeMode = !first;
    config.GlyphRanges = baked_ranges;
    font_name(config.Name, family.family, size);
    atlas.AddFontFromMemoryTTF(const_cast<char*>(font.bytes.data()), static_cast<int>(font.bytes.size()), size * scale,
                               &config);
    read_in_place(atlas.ConfigData.back(), font);
    first = false;
  }
}

bool atlas_fits(const ImFontAtlas& atlas, int largest_side) {
  return atlas.TexWidth <= largest_side && atlas.TexHeight <= largest_side;
}

bool build_with_oversampling(ImFontAtlas& atlas, int oversample, int largest_side) {
  for (ImFontConfig& config : atlas.ConfigData) config.OversampleH = oversample;
  atlas.ClearTexData();
  return atlas.Build() && atlas_fits(atlas, largest_side);
}

}  // namespace

std::span<const EmbeddedFont> embedded_fonts() {
  static const std::array<EmbeddedFont, 6> fonts = {{
      {Face::Sans, "sans", velmor_font_sans_text()},
      {Face::Bold, "bold", velmor_font_bold_text()},
      {Face::Mono, "mono", velmor_font_mono_text()},
      {Face::Serif, "serif", velmor_font_serif_text()},
      {Face::SerifItalic, "serif-it", velmor_font_serif_italic_text()},
      {Face::SerifBold, "serif-bf", velmor_font_serif_bold_text()},
  }};
  return fonts;
}

const EmbeddedFont& embedded_font(Face face) { return embedded_fonts()[static_cast<std::size_t>(face)]; }

std::string_view family_name(Family family) { return traits(family).name; }

std::vector<FontFamily> font_families() {
  // The toolkit's own font covers only ASCII, which DejaVu Sans has: the families start
  // without it.
  std::vector<FontFamily> families;
  for (std::size_t i = 0; i < std::size(family_traits); ++i) {
    const FamilyTraits& entry = family_traits[i];
    FontFamily family{static_cast<Family>(i), {}};
    if (entry.own_face) family.members.push_back(*entry.own_face);
    if (entry.serif_fallback) family.members.push_back(*entry.serif_fallback);
    family.members.push_back(Face::Sans);
    families.push_back(std::move(family));
  }
  return families;
}

std::span<const float> family_sizes(Family family) { return traits(family).sizes; }

bool is_baked_character(char32_t character) {
  for (const ImWchar* range = baked_ranges; range[0] != 0; range += 2)
    if (character >= range[0] && character <= range[1]) return true;
  return false;
}

void install_fonts(ImGuiContext& context, float scale) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&context);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  // Heights that are not powers of two keep a large atlas within the texture limit.
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  for (const FontFamily& family : font_families())
    for (float size : family_sizes(family.family)) add_family(atlas, family, size, scale);
  ImGui::GetIO().FontDefault = nullptr;
  ImGui::GetIO().FontGlobalScale = 1.0f;
  ImGui::SetCurrentContext(previous);
}

bool build_fonts(ImGuiContext& context, int largest_side) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&context);
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas& atlas = *io.Fonts;
  // A fixed width leaves only the height to grow.
  atlas.TexDesiredWidth = largest_side;
  // Horizontal oversampling only sharpens sub-pixel placement: it is the first to give.
  bool fits = false;
  for (int oversample = 2; oversample >= 1 && !fits; --oversample)
    fits = build_with_oversampling(atlas, oversample, largest_side);
  // Still too many pixels (a large content scale): bake smaller and let the toolkit
  // scale the text up to the size asked for.
  for (int attempt = 0; attempt < 10 && !fits; ++attempt) {
    for (ImFontConfig& config : atlas.ConfigData) config.SizePixels *= 0.8f;
    io.FontGlobalScale /= 0.8f;
    fits = build_with_oversampling(atlas, 1, largest_side);
  }
  ImGui::SetCurrentContext(previous);
  return fits;
}

std::optional<FamilyFont> family_font(Family family, float size) {
  const std::span<const float> sizes = family_sizes(family);
  if (ImGui::GetCurrentContext() == nullptr) return std::nullopt;
  const auto larger = std::find_if(sizes.begin(), sizes.end(), [&](float baked) { return baked >= size; });
  const float baked = larger != sizes.end() ? *larger : sizes.back();
  char name[40];
  font_name(name, family, baked);
  for (const ImFontConfig& config : ImGui::GetIO().Fonts->ConfigData) {
    if (config.MergeMode || std::string_view(config.Name) != name) continue;
    return FamilyFont{config.DstFont, size * config.SizePixels / baked * ImGui::GetIO().FontGlobalScale};
  }
  return std::nullopt;
}

}  // namespace draw
