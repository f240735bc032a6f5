#pragma once
// A colour of the window: 8-bit channels, opaque unless said otherwise.

#include <cstdint>

namespace draw {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// The colour seen where a colour of straight alpha is drawn over an opaque one, blended
// channel by channel as the toolkit's renderer blends.
Rgba over(Rgba top, Rgba beneath);

// A premultiplied colour with straight alpha, as the toolkit blends: each colour channel
// divided by the alpha (0 to 255, not yet rounded to a whole number); all zero for a
// colour with no alpha.
struct StraightRgba {
  double r = 0, g = 0, b = 0, a = 0;
};
StraightRgba straight_alpha(Rgba premultiplied);

// The same in 8 bits, each channel rounded down.
Rgba unpremultiplied(Rgba colour);

// How well two opaque colours read against each other: (L1 + 0.05) / (L2 + 0.05) with the
// lighter colour's relative luminance above, from 1 (the same) to 21 (black on white).
// Relative luminance weighs the linear-light channels 0.2126, 0.7152 and 0.0722.
double contrast_ratio(Rgba first, Rgba second);

// The least contrast of a label against the fill that it sits on: 4.5 to 1.
inline constexpr double readable_contrast = 4.5;

}  // namespace draw
