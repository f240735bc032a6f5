#pragma once
// Pixels of rasterised figures, and the figures as the window shows them: the 2× image
// drawn at a card's width with linear filtering and no mipmaps (each screen pixel blends
// the four texels nearest its centre), blended over the card.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "velmor/compute/figure.hpp"
#include "velmor/draw/colour.hpp"
#include "velmor/state/workers.hpp"
#include "zelq/figures/draw/plot.hpp"

namespace figure_pixels {

// How wide the window shows a figure: in the smallest window (760 × 520, the side panel
// as it opens, one figure a row) and in a window 1320 wide (two figures a row); measured
// on the window's screenshots. At most 0.8 × 1040.
inline constexpr int smallest_window_width = 330;
inline constexpr int wide_window_width = 424;
inline constexpr int widest_figure_width = 832;

inline constexpr float window_scale = state::worker_figure_scale;
inline constexpr float document_width = static_cast<float>(figures::document_width);

using Rgb = std::array<float, 3>;

inline std::array<float, 4> texel(const compute::FigureImage& image, int x, int y) {
  x = std::clamp(x, 0, static_cast<int>(image.width) - 1);
  y = std::clamp(y, 0, static_cast<int>(image.height) - 1);
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
  return {image.pixels[at] / 255.0f, image.pixels[at + 1] / 255.0f, image.pixels[at + 2] / 255.0f,
          image.pixels[at + 3] / 255.0f};
}

// Whether two texels differ by ink: in alpha, or in colour where both are opaque enough.
inline bool ink_differs(const std::array<float, 4>& first, const std::array<float, 4>& second) {
  if (std::fabs(first[3] - second[3]) > 0.25f) return true;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(first[k] * first[3] - second[k] * second[3]) > 0.25f) return true;
  return false;
}

inline Rgb rgb_of(draw::Rgba colour) { return {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f}; }

inline draw::Rgba rgba_of(const Rgb& colour) {
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  return {byte(colour[0]), byte(colour[1]), byte(colour[2])};
}

inline float luminance(const Rgb& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

// Rows [top, bottom) of the image as the window shows it `width` pixels wide, its corner
// `offset` pixels off the pixel grid.
struct Shown {
  int width = 0;
  int top = 0, bottom = 0;
  float per_unit = 0.0f;  // shown pixels per document unit
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y - top) * width + x]; }
};

// The rows of document units [from_y, to_y), all of them by default.
inline Shown shown(const compute::FigureImage& image, int width, float offset, draw::Rgba card, float from_y = 0.0f,
                   float to_y = 1e9f) {
  const float height = width * static_cast<float>(image.height) / static_cast<float>(image.width);
  Shown band;
  band.width = width;
  band.per_unit = width / document_width;
  band.top = std::max(static_cast<int>(from_y * band.per_unit), 0);
  band.bottom = std::min(static_cast<int>(std::ceil(to_y * band.per_unit)), static_cast<int>(height));
  const Rgb card_rgb = rgb_of(card);
  for (int py = band.top; py < band.bottom; ++py)
    for (int px = 0; px < width; ++px) {
      const float s = (px + 0.5f - offset) / width * image.width - 0.5f;
      const float t = (py + 0.5f - offset) / height * image.height - 0.5f;
      const int x0 = static_cast<int>(std::floor(s)), y0 = static_cast<int>(std::floor(t));
      const float fx = s - x0, fy = t - y0;
      const auto a = texel(image, x0, y0), b = texel(image, x0 + 1, y0), c = texel(image, x0, y0 + 1),
                 d = texel(image, x0 + 1, y0 + 1);
      float sampled[4];
      for (int k = 0; k < 4; ++k)
        sampled[k] = (1 - fx) * (1 - fy) * a[k] + fx * (1 - fy) * b[k] + (1 - fx) * fy * c[k] + fx * fy * d[k];
      Rgb blended;
      for (int k = 0; k < 3; ++k) blended[k] = sampled[k] * sampled[3] + card_rgb[k] * (1.0f - sampled[3]);
      band.pixels.push_back(blended);
    }
  return band;
}

}  // namespace figure_pixels
