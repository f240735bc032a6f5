// velmor_icon: draws the window icon, a white sine wave on an accent-coloured rounded
// square, as a 256 x 256 RGBA PNG.
//
//   velmor_icon OUT.png
//
// The program embeds assets/velmor-icon.png; run this tool to draw it again after
// changing the picture.

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int size = 256;
// Squared, this gives 16 sample points per pixel, each at the centre of a cell of a 4 x 4 grid.
constexpr int samples = 4;  // per pixel and axis: 16 coverage samples smooth the edges

constexpr double margin = 8.0;
constexpr double corner_radius = 48.0;
constexpr std::array<double, 3> accent = {47.0, 111.0, 222.0};

constexpr double wave_left = 44.0;
constexpr double wave_right = 212.0;
constexpr double wave_amplitude = 52.0;
constexpr double wave_half_width = 8.0;
constexpr double pi = 3.14159265358979323846;

// Clamps the point into the inner square [56, 200] and measures how far it lies outside. Along a
// straight edge dx or dy is zero, so only the corners are rounded. For example, (10, 10) gives dx
// = dy = 46 and 4232 > 2304, so it lies outside.
bool inside_rounded_square(double x, double y) {
  const double low = margin + corner_radius;
  const double high = size - margin - corner_radius;
  const double dx = std::max({low - x, 0.0, x - high});
  const double dy = std::max({low - y, 0.0, y - high});
  if (x < margin || x > size - margin || y < margin || y > size - margin) return false;
  return dx * dx + dy * dy <= corner_radius * corner_radius;
}

// One full period of the wave as a dense polyline.
std::vector<std::array<double, 2>> wave_points() {
  std::vector<std::array<double, 2>> points;
  constexpr int steps = 400;
  for (int i = 0; i <= steps; ++i) {
    // This yields 401 points from 44 to 212, about 0.42 apart, so the discs drawn around them
    // merge into a smooth stroke.
    const double x = wave_left + (wave_right - wave_left) * i / steps;
    const double phase = 2.0 * pi * (x - wave_left) / (wave_right - wave_left);
    // Image y grows downward, so subtracting the sine makes the wave rise first on screen.
    points.push_back({x, size / 2.0 - wave_amplitude * std::sin(phase)});
  }
  return points;
}

// The test is a linear scan over every polyline point for each in-square sample.
bool on_wave(const std::vector<std::array<double, 2>>& points, double x, double y) {
  for (const auto& point : points) {
    const double dx = point[0] - x;
    const double dy = point[1] - y;
    if (dx * dx + dy * dy <= wave_half_width * wave_half_width) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmor_icon OUT.png\n");
    return 1;
  }
  const auto points = wave_points();
  std::vector<std::uint8_t> pixels(size * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int square = 0, wave = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double x = px + (sx + 0.5) / samples;
          const double y = py + (sy + 0.5) / samples;
          // Samples outside the square count toward neither total, so the wave is clipped to the
          // square.
          if (!inside_rounded_square(x, y)) continue;
          ++square;
          if (on_wave(points, x, y)) ++wave;
        }
      }
      std::uint8_t* out = &pixels[(py * size + px) * 4];
      // The colour blends the accent toward white by the wave's share of in-square samples. With 8
      // of 16 samples on the wave, red is 47 + 208 * 0.5 = 151.
      const double white = square == 0 ? 0.0 : static_cast<double>(wave) / square;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(accent[c] + (255.0 - accent[c]) * white));
      // Alpha is the square's coverage: 16 samples give 255, and 4 samples give 64.
      out[3] = static_cast<std::uint8_t>(std::lround(255.0 * square / (samples * samples)));
    }
  }
  if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "velmor_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
