/*
 * Blends colours and measures the contrast between them from relative luminance.
 */
#include "velmor/draw/colour.hpp"

#include <algorithm>
#include <cmath>

namespace draw {
namespace {

double linear(std::uint8_t channel) {
  const double value = channel / 255.0;
  // Converts an sRGB channel to linear light: channel 128 gives 0.502, then ((0.502 + 0.055) /
  // 1.055)^2.4, about 0.216.
  return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relative_luminance(Rgba colour) {
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

}  // namespace

Rgba over(Rgba top, Rgba beneath) {
  const float alpha = top.a / 255.0f;
  auto channel = [&](std::uint8_t upper, std::uint8_t lower) {
    return static_cast<std::uint8_t>(std::lround(upper * alpha + lower * (1.0f - alpha)));
  };
  // At alpha 128, 255 drawn over 0 blends to 128; the result is always opaque.
  return {channel(top.r, beneath.r), channel(top.g, beneath.g), channel(top.b, beneath.b), 255};
}

double contrast_ratio(Rgba first, Rgba second) {
  const double a = relative_luminance(first);
  const double b = relative_luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace draw
