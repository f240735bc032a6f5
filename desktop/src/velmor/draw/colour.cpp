#include "velmor/draw/colour.hpp"

#include <algorithm>
#include <cmath>

namespace draw {
namespace {

double linear(std::uint8_t channel) {
  const double value = channel / 255.0;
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
  return {channel(top.r, beneath.r), channel(top.g, beneath.g), channel(top.b, beneath.b), 255};
}

StraightRgba straight_alpha(Rgba premultiplied) {
  if (premultiplied.a == 0) return {};
  // In double, value × 255 / alpha is exact where it is whole, so rounding down is too.
  auto channel = [&](std::uint8_t value) { return std::min(255.0, value * 255.0 / premultiplied.a); };
  return {channel(premultiplied.r), channel(premultiplied.g), channel(premultiplied.b),
          static_cast<double>(premultiplied.a)};
}

Rgba unpremultiplied(Rgba colour) {
  const StraightRgba straight = straight_alpha(colour);
  auto channel = [](double value) { return static_cast<std::uint8_t>(value); };
  return {channel(straight.r), channel(straight.g), channel(straight.b), colour.a};
}

double contrast_ratio(Rgba first, Rgba second) {
  const double a = relative_luminance(first);
  const double b = relative_luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace draw
