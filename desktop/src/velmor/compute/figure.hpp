#pragma once
// A figure of a solved answer as it travels from a worker to the window: its texts, the
// SVG document as the planner wrote it (kept so that a theme switch can rasterise it
// again) and the rasterised image, shared and never changed once made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace compute {

// Pixels as red, green, blue, alpha bytes, alpha not premultiplied, rows top to bottom
// with no gap between them; width and height each 1 to 4096.
struct FigureImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct RenderedFigure {
  std::string slug;  // the planner's figure id; it also names the figure's texture
  std::string title;
  std::string caption;
  std::string svg;
  std::shared_ptr<const FigureImage> image;  // none when rasterising failed
};

using Figures = std::vector<RenderedFigure>;

}  // namespace compute
