#pragma once
// The thin glyphs of a figure's texts made to show when the window shows the figure
// scaled down (legibility.hpp). The window draws the 2× image at down to a third of its
// size, each screen pixel blending the four texels nearest its centre, so a stroke as
// thin as an underscore (0.039 em in DejaVu Sans Mono), a hyphen or the bars of an equals
// sign (0.080 em) falls between the samples or leaves a dim trace. Each is drawn to the
// thickness at which it shows as strongly as the letters' stems:
//
//   stroked   the underscore and the point are stroked in their text's colour: stroking
//             widens a glyph as much as it thickens it, which these bear.
//   a bar     a hyphen or minus sign is covered by a bar of that thickness in its text's
//             colour, at least dash_width_em wide, so that it keeps the shape of a dash
//             (stroked, a hyphen grows into a square blob).
//   two bars  an equals sign is hidden and drawn as two bars of that thickness with a
//             gap between them that the sampling cannot close, so that it reads as two
//             bars at every width.
//
// A face's glyph as thick already (the bold hyphen) is left as it is. The bars are placed
// from the text's layout in its face, which the copy knows for a text of plain character
// data; a text with elements inside it keeps its dashes and equals signs as they are.

#include <array>
#include <string>
#include <string_view>

#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "velmor/draw/fonts.hpp"

namespace compute {

enum class Strengthening { Stroked, Bar, TwoBars };

// The thin glyphs and the thickness each is brought to, in units of its text's font size:
// measured on the values line in DejaVu Sans Mono in the smallest window.
struct ThinGlyph {
  char32_t glyph;
  std::string_view utf8;
  double thickness_em;
  Strengthening by;
};
inline constexpr std::array<ThinGlyph, 5> thin_glyphs{{
    {U'_', "_", 0.12, Strengthening::Stroked},
    {U'.', ".", 0.19, Strengthening::Stroked},
    {U'-', "-", 0.12, Strengthening::Bar},
    {U'\u2212', "\u2212", 0.12, Strengthening::Bar},
    {U'=', "=", 0.13, Strengthening::TwoBars},
}};
// A thinner stroke would change nothing one can see.
inline constexpr double least_stroke_em = 0.01;
// A dash's bar is at least this wide where its glyph's advance leaves room for it and a
// side gap on either side; the equals sign's bars stand this far apart.
inline constexpr double dash_width_em = 0.42;
inline constexpr double dash_side_gap_em = 0.03;
inline constexpr double equals_gap_em = 0.16;

// Whether a text's dashes and equals signs are drawn as bars.
enum class GlyphBars { Drawn, None };

// Character data of a text in that colour and face, with each run of a stroked glyph that
// is thinner in the face than its thickness in a span stroked in the text's colour and,
// when the text's bars are drawn, each run of equals signs in a span that hides them;
// references are passed over whole.
void append_text_data(std::string& out, std::string_view data, std::string_view fill, draw::Face face,
                      GlyphBars bars);

// The bars of the dashes and equals signs of a text whose content is the character data,
// in its colour and in its coordinates (its transform, when it has one), to be drawn over
// it; nothing when it has none. The data stands on a line `below` units under the text's
// baseline, at its x (a label's second line).
std::string glyph_bars(const MarkupPiece& tag, const Look& look, std::string_view data, double below = 0.0);

}  // namespace compute
