#pragma once
// A figure as the capability view keeps it: its window texture, when it has an image,
// and the figure itself, whose SVG a theme switch rasterises again.

#include <cstdint>
#include <memory>
#include <string>

#include "velmor/compute/figure.hpp"

namespace state {

// A texture of the window. The texture is released when the last handle goes, through
// the deleter given by whoever made it on the window's thread.
struct FigureTexture {
  std::uint64_t id = 0;  // the toolkit's texture id
  std::string name;      // "fig-" and the figure's slug
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct ShownFigure {
  std::shared_ptr<const FigureTexture> texture;  // none without an image
  compute::RenderedFigure figure;
};

}  // namespace state
