#pragma once
// A colour of the window: 8-bit channels, opaque unless said otherwise.

#include <algorithm>
#include <cstdint>

namespace draw {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// The colour seen where a colour of straight alpha is drawn over an opaque one, blended
// channel by channel as the toolkit's renderer blends.
Rgba over(Rgba top, Rgba beneath);

// A premultiplied colour with straight alpha, as the toolkit blends and the figures'
// images hold it: each colour channel divided by alpha / 255 (0 to 255, not yet rounded
// to a whole number); all zero for a colour with no alpha. Inline, as the renderer's
// images take it for every pixel.
struct StraightRgba {
  double r = 0, g = 0, b = 0, a = 0;
};
inline StraightRgba straight_alpha(Rgba premultiplied) {
  if (premultiplied.a == 0) return {};
  // The alpha as a fraction first, then the division: a quotient such as 33 / (66 / 255)
  // comes out just below its half (127.49…) and so rounds down.
  const double alpha = premultiplied.a / 255.0;
  auto channel = [&](std::uint8_t value) { return std::min(255.0, value / alpha); };
  return {channel(premultiplied.r), channel(premultiplied.g), channel(premultiplied.b),
          static_cast<double>(premultiplied.a)};
}

// The same in 8 bits, each channel rounded to the nearest (plus 0.5, truncated).
inline Rgba unpremultiplied(Rgba colour) {
  // Most pixels of a figure are opaque or empty: they skip the divisions, which would
  // give them back unchanged.
  if (colour.a == 255) return colour;
  if (colour.a == 0) return {0, 0, 0, 0};
  const StraightRgba straight = straight_alpha(colour);
  auto channel = [](double value) { return static_cast<std::uint8_t>(value + 0.5); };
  return {channel(straight.r), channel(straight.g), channel(straight.b), colour.a};
}

// How well two opaque colours read against each other: (L1 + 0.05) / (L2 + 0.05) with the
// lighter colour's relative luminance above, from 1 (the same) to 21 (black on white).
// Relative luminance weighs the linear-light channels 0.2126, 0.7152 and 0.0722.
double contrast_ratio(Rgba first, Rgba second);

// The least contrast of a label against the fill that it sits on: 4.5 to 1.
inline constexpr double readable_contrast = 4.5;

}  // namespace draw
