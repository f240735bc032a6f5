#pragma once
// The six DejaVu fonts compiled into the program and the font families the window draws
// with: proportional and monospace for text, bold for headings and the brand, and math,
// math italic and math bold for upright, italic and bold formula text.
//
// The toolkit bakes each font at fixed sizes into one glyph atlas, so every family is
// baked at the sizes the window uses: one merged font per family and size, in which the
// first member font that has a glyph provides it.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct ImGuiContext;
struct ImFont;

namespace draw {

// The six faces, in the order of embedded_fonts().
enum class Face { Sans, Bold, Mono, Serif, SerifItalic, SerifBold };

struct EmbeddedFont {
  Face face;
  std::string_view name;   // "sans", "bold", "mono", "serif", "serif-it", "serif-bf"
  std::string_view bytes;  // a TrueType file, face 0, in the program's read-only data
};

std::span<const EmbeddedFont> embedded_fonts();
const EmbeddedFont& embedded_font(Face face);

// The families the window draws with, in the order of font_families().
enum class Family { Proportional, Monospace, Bold, Math, MathItalic, MathBold };

// "proportional", "monospace", "bold", "math", "math-it", "math-bf": the names under
// which the toolkit's atlas holds a family's fonts.
std::string_view family_name(Family family);

// A family and its member faces, first choice first.
struct FontFamily {
  Family family;
  std::vector<Face> members;
  bool operator==(const FontFamily&) const = default;
};

// Every family, in the order of Family.
std::vector<FontFamily> font_families();

// The sizes (in points) at which a family is baked, ascending.
std::span<const float> family_sizes(Family family);

// The characters baked: Latin-1, Latin Extended-A, Greek, General Punctuation,
// superscripts and subscripts, letterlike symbols, arrows, mathematical operators,
// miscellaneous technical, geometric shapes, the moon and sun of the theme switch and
// the angle brackets of formulas.
bool is_baked_character(char32_t character);

// Replaces the context's fonts with the families at every size, scaled by the window's
// content scale. The atlas is built later, by build_fonts or by the toolkit.
void install_fonts(ImGuiContext& context, float scale = 1.0f);

// Builds the atlas within largest_side × largest_side pixels: with less oversampling
// when needed, then, at a large content scale, baked smaller and drawn scaled up (the
// context's global font scale). False when nothing fits. The atlas must not be locked
// by a frame.
inline constexpr int largest_atlas_side = 4096;
bool build_fonts(ImGuiContext& context, int largest_side = largest_atlas_side);

// The font of a family for text of the given size in points in the current context: the
// smallest baked size at least that large, else the largest, and the pixel size at which
// to draw it. None when the family's fonts are not installed. The pixel size includes the
// context's global font scale.
struct FamilyFont {
  ImFont* font = nullptr;
  float pixel_size = 0.0f;
};
std::optional<FamilyFont> family_font(Family family, float size);

}  // namespace draw
