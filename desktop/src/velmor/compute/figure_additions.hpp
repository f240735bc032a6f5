#pragma once
// The markup the window's copy of a figure adds (legibility.hpp): the background, the
// plates under texts and legend swatches and swatches' fills at full strength (thin
// glyphs are thin_glyphs.hpp's).

#include <optional>
#include <string>
#include <string_view>

#include "velmor/compute/figure_geometry.hpp"
#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "velmor/draw/colour.hpp"

namespace compute {

// A text's plate reaches this far beyond its advance on either side and beyond its ink
// above and below, SVG units; a swatch's plate this far around the swatch.
inline constexpr double plate_margin_x = 3.0;
inline constexpr double plate_margin_y = 2.0;
inline constexpr double swatch_margin = 2.0;
inline constexpr double plate_corner = 3.0;

// "#rrggbb".
std::string hex(draw::Rgba colour);

// A colour that can be written into a style attribute as it is; black for anything else
// (a value quoted or holding markup would break the document).
std::string usable_colour(std::string_view colour);

// A plate: the box, rounded, in the background colour, in the coordinates of the element
// it lies under (its transform, when it has one).
std::string plate(const Box& box, draw::Rgba background, const MarkupPiece& under);

// The background of the whole document, in its own coordinates: its view box, else its
// viewport.
std::string background(const MarkupPiece& root, draw::Rgba colour);

// The extent of a text of that content as drawn, on a line `below` units under the tag's
// baseline: from the start of its advance to its end, from the top of its ink to its
// bottom or the baseline, whichever is lower; none for a text without ink or position.
std::optional<Box> text_ink(const MarkupPiece& tag, const Look& look, std::string_view content,
                            double below = 0.0);

// A text's plate around its ink.
Box text_plate(const Box& ink);

// The plate under a legend swatch; none for one without its geometry.
std::optional<Box> swatch_plate(const MarkupPiece& swatch);

// Under a swatch that is only a fill, the same rectangle with that fill at full strength;
// nothing for any other swatch.
std::string full_strength(const MarkupPiece& swatch, const Look& look);

}  // namespace compute
