#pragma once
// A colour of the window: 8-bit channels, opaque unless said otherwise.

#include <cstdint>

namespace draw {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

}  // namespace draw
