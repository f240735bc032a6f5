#pragma once
// Rewrites a figure's SVG text before it reaches the rasteriser: numbers of the geometry
// attributes that lie far outside the figure are clamped, or, in straight-line paths,
// clipped to a box around the figure, so that no coordinate can overflow the renderer;
// and the dark theme's greys replace the figure's own.

#include <string>
#include <string_view>

namespace compute {

// Numbers of guarded attributes keep their text up to this magnitude.
inline constexpr double clamp_limit = 100000.0;
// A path with a number beyond this magnitude is clipped to the box below.
inline constexpr double clip_threshold = 3000.0;
// The 520 × 340 figure area widened by 4000 units on every side.
inline constexpr double clip_left = -4000.0;
inline constexpr double clip_right = 4520.0;
inline constexpr double clip_top = -4000.0;
inline constexpr double clip_bottom = 4340.0;

// The value with two decimals, then without trailing zeros and a trailing point; "0" for
// an empty result or a lone "-". 12.5 gives "12.5", 3.0 gives "3", -0.001 gives "-0".
std::string short_number(double x);

// Appends the number token to the output, clamped to ±100000 when it reads as a float
// beyond that ("0" when not finite), unchanged otherwise; then empties the token.
void flush_number(std::string& token, std::string& out);

// The attribute value with every number beyond ±100000 clamped; everything else as is.
std::string clamp_numbers(std::string_view value);

// A path's d value: clipped to the box when it holds only absolute "M" and "L" commands
// with whole points and some number beyond the clipping threshold; unchanged when no
// number goes beyond it; any other path has its numbers clamped.
std::string guard_path(std::string_view d);

// The document with the values of the geometry attributes (d, x, y, r, cx, cy, x1, y1,
// x2, y2, rx, ry, width, height, points) of its tags guarded: attributes as the XML
// reader reads them (svg_markup.hpp), never text that only looks like one.
std::string guard_geometry(std::string_view svg);

// The document with the figure's three greys replaced by the dark theme's; alpha
// suffixes stay.
std::string recolour_dark(std::string svg);

}  // namespace compute
