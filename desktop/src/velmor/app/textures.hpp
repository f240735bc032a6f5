#pragma once
// Figure images into textures of the window, on the window's thread.

#include <memory>
#include <string>
#include <vector>

#include "velmor/compute/figure.hpp"
#include "velmor/state/shown_figure.hpp"

namespace app {

// How a texture is sampled. Figures are drawn at about the size they were rasterised at:
// linear filtering and clamped edges, no mipmaps.
struct TextureSampling {
  bool linear = true;
  bool clamp_to_edge = true;
  bool mipmaps = false;
  bool operator==(const TextureSampling&) const = default;
};

// Makes textures in the window's context: a named texture of unmultiplied RGBA pixels,
// released when its last handle goes.
struct WindowTextures {
  std::shared_ptr<const state::FigureTexture> (*load)(std::string name, const compute::FigureImage& image,
                                                      TextureSampling sampling) = nullptr;
};

// One shown figure per figure, in order: a texture "fig-{slug}" for each image, none for
// a figure without one; the figures are moved in.
std::vector<state::ShownFigure> upload_figures(const WindowTextures& window, compute::Figures figures);

// The OpenGL textures of the context current on the calling thread.
const WindowTextures& gl_textures();

// upload_figures into the current OpenGL context: the window's upload.
std::vector<state::ShownFigure> upload_gl_figures(compute::Figures figures);

}  // namespace app
