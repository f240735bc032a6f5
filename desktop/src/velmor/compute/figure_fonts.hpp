#pragma once
// The faces figure texts are drawn in, and how far a text reaches in them.
//
// The renderer reads only the embedded DejaVu faces (render.hpp). Which face a figure's
// font family resolves to is one table, figure_families: the renderer's font
// configuration is written from it, and the window's copy of a figure (legibility.hpp)
// reads it to measure a text in the face the renderer will draw it in.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "velmor/draw/fonts.hpp"

namespace compute {

// A family a figure may name and the face it is drawn in; a sans-serif face is drawn in
// bold from weight 600 on. A family the table lacks is drawn in the fallback face.
struct FigureFamily {
  std::string_view family;
  draw::Face face;
};

// The faces' own names first: a family list naming one is drawn in it.
inline constexpr std::string_view sans_family_name = "DejaVu Sans";
inline constexpr std::string_view mono_family_name = "DejaVu Sans Mono";
inline constexpr std::array<FigureFamily, 5> figure_families{{
    {sans_family_name, draw::Face::Sans},
    {mono_family_name, draw::Face::Mono},
    {"serif", draw::Face::Sans},
    {"sans-serif", draw::Face::Sans},
    {"monospace", draw::Face::Mono},
}};
inline constexpr draw::Face fallback_face = draw::Face::Sans;
// The faces the figures are drawn in, the only ones the renderer reads.
inline constexpr std::array<draw::Face, 3> figure_faces{draw::Face::Sans, draw::Face::Bold, draw::Face::Mono};

// The name of the family a figure face belongs to.
std::string_view family_name_of(draw::Face face);

// The face a text of that family list ("ui-monospace, Menlo, monospace") and weight is
// drawn in: the first family of the list that the table knows, the fallback face for
// none; its bold face for a sans-serif text from weight 600 on.
draw::Face face_of(std::string_view families, std::string_view weight);

// A run of text as drawn at a font size of 1: its advance, and how far its ink and the
// baseline reach above the baseline (top) and below it (bottom, negative).
struct Extent {
  double advance = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  bool inked = false;
};

// The extent of a text as the renderer sets it: its characters in the face, a character
// the face lacks in the fallback face, pairs kerned.
Extent extent_of(std::u32string_view text, draw::Face face);

// Where a text `width` wide starts whose anchor (its text-anchor: "start", "middle" or
// "end"; anything else reads as "start") stands at x.
double text_start(double x, double width, std::string_view anchor);

// The box of a character's ink at a font size of 1, from its pen position, y upwards;
// drawn in the fallback face when the face lacks it. None when neither face can tell.
struct GlyphBox {
  double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
};
std::optional<GlyphBox> glyph_box(char32_t character, draw::Face face);

// The advance of a character alone at a font size of 1.
double glyph_advance(char32_t character, draw::Face face);

// Character data as the renderer lays it out: every white space character a blank, runs
// of blanks one; at the ends of a text none, within a text (a run between two spans)
// kept.
enum class TextEnd { Stripped, Kept };
std::u32string laid_out(std::string_view data, TextEnd start = TextEnd::Stripped, TextEnd end = TextEnd::Stripped);

}  // namespace compute
