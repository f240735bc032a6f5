#pragma once
// Rasterising a figure's SVG document into a straight-alpha RGBA image, on any thread.
//
// The renderer reads fonts only from the program's embedded DejaVu faces, through a
// private font configuration set up once per process before the first document is read:
// the figures ask for generic families, which resolve to DejaVu Sans and DejaVu Sans
// Mono, and no system font is ever read, so a figure looks the same on every machine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/figure.hpp"
#include "velmor/draw/palette.hpp"

struct _FcConfig;

namespace compute {

// The renderer's process-wide options: the private font configuration, made current for
// every thread, and the in-memory font files it reads (kept open for the whole run).
struct SvgOptions {
  _FcConfig* fonts = nullptr;
  std::vector<int> font_files;
  std::string default_family;  // "DejaVu Sans"
};

// New options: the embedded faces the figures are drawn in and the rules that map the
// figures' families to them, both from the table of figure_fonts.hpp.
SvgOptions svg_options();

// The process's one set of options, made by the first caller (later callers wait for
// it) and made the current font configuration before it is handed out.
const SvgOptions& init_svg_options();

// The faces of the options' fonts as "family style", sorted.
std::vector<std::string> svg_font_faces(const SvgOptions& options);

// Pixels per side for a document side at a scale: ceil(side × scale) within 1..4096.
std::uint32_t image_side(double document_side, float scale);

// The document rasterised at `scale` pixels per SVG unit, with its geometry guarded, made
// legible for the window in the theme's card colour (legibility.hpp) and, in the dark
// theme, its greys recoloured; none for an empty text or a document the XML or SVG reader
// rejects.
std::shared_ptr<const FigureImage> render_svg(std::string_view svg, draw::Theme theme, float scale);

// The document rasterised as it is, without any rewriting.
std::shared_ptr<const FigureImage> rasterise(std::string_view svg, float scale);

}  // namespace compute
