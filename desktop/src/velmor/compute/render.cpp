/*
 * Rasterises SVG text with librsvg onto a cairo ARGB32 surface, using a private fontconfig
 * configuration built once per process. font_rules writes fontconfig XML that maps the figures'
 * families to the embedded faces. svg_options loads those rules and writes the embedded font bytes
 * to in-memory files that fontconfig opens. init_svg_options builds the options under a mutex and
 * makes them current. render_svg rewrites the text (guarding, legibility, and dark recolouring in
 * that order) and hands it to rasterise, which parses it, sizes the image through document_size
 * and image_side, draws at the scale and converts the premultiplied pixels to straight RGBA.
 */
#include "velmor/compute/render.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "velmor/compute/figure_fonts.hpp"
#include "velmor/compute/legibility.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "velmor/draw/colour.hpp"
#include "velmor/draw/fonts.hpp"

namespace compute {
namespace {

// The most pixels per image side; image_side clamps every side to this.
constexpr std::uint32_t largest_side = 4096;

// The figures' families to the embedded faces, as figure_families gives them; every
// pattern ends with the fallback face's family, so a family the figures name but the
// table lacks ("system-ui") falls back to it.
std::string font_rules() {
  std::string rules = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
  for (const FigureFamily& entry : figure_families) {
    // A family that is already the face's own name is found without a rule.
    if (entry.family == family_name_of(entry.face)) continue;  // a face's own name needs no rule
    rules += "  <match target=\"pattern\">\n    <test name=\"family\"><string>" + std::string(entry.family) +
             "</string></test>\n    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>" +
             std::string(family_name_of(entry.face)) + "</string></edit>\n  </match>\n";
  }
  // append_last puts the fallback family at the end of every pattern's family list, so it is tried
  // after all others.
  rules += "  <match target=\"pattern\">\n    <edit name=\"family\" mode=\"append_last\"><string>" +
           std::string(family_name_of(fallback_face)) + "</string></edit>\n  </match>\n</fontconfig>\n";
  return rules;
}

// An in-memory file holding the bytes; -1 when it cannot be made.
int memory_file(const char* name, std::string_view bytes) {
  // MFD_CLOEXEC keeps the descriptor from passing to programs started by exec.
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t written = 0;
  // write may take only part of the bytes, so it loops. A failed or zero write closes the file and
  // reports -1.
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  return fd;
}

// Made once under the lock, then only read.
std::mutex options_mutex;
// Empty until the first init_svg_options call fills it. It is never reset, so the reference handed
// out stays valid.
std::optional<SvgOptions> process_options;

struct RsvgHandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The document's size in user units: its width and height, else its viewBox; 0 × 0
// without either.
std::pair<double, double> document_size(RsvgHandle* handle) {
  double width = 0.0, height = 0.0;
  // Succeeds when the reader can turn width and height into pixels at the DPI set before this
  // call. Otherwise the view box's size is used.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return {width, height};
  gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
  RsvgLength width_length{}, height_length{};
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width_length, &has_height, &height_length, &has_viewbox,
                                       &viewbox);
  if (has_viewbox) return {viewbox.width, viewbox.height};
  return {0.0, 0.0};
}

// The renderer's premultiplied, native-endian ARGB words as straight RGBA bytes.
std::vector<std::uint8_t> straight_pixels(cairo_surface_t* surface, std::uint32_t width, std::uint32_t height) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::uint32_t row = 0; row < height; ++row) {
    // Rows are addressed by the surface's stride, which may be larger than width × 4.
    const unsigned char* line = data + std::size_t(row) * std::size_t(stride);
    for (std::uint32_t column = 0; column < width; ++column) {
      std::uint32_t word = 0;
      // The word is read whole, so the shifts below take alpha from the top byte and red, green
      // and blue below it on any byte order.
      std::memcpy(&word, line + std::size_t{column} * 4, 4);
      const draw::Rgba pixel = draw::unpremultiplied(
          {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word), std::uint8_t(word >> 24)});
      std::uint8_t* const out = &pixels[(std::size_t{row} * width + column) * 4];
      out[0] = pixel.r;
      out[1] = pixel.g;
      out[2] = pixel.b;
      out[3] = pixel.a;
    }
  }
  return pixels;
}

}  // namespace

SvgOptions svg_options() {
  SvgOptions options;
  options.default_family = std::string(family_name_of(fallback_face));
  options.fonts = FcConfigCreate();
  // A rescan interval of 0 turns off fontconfig's automatic rescanning, so the configuration stays
  // as built here.
  FcConfigSetRescanInterval(options.fonts, 0);
  const std::string rules = font_rules();
  FcConfigParseAndLoadFromMemory(options.fonts, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue);
  FcConfigBuildFonts(options.fonts);
  for (const draw::EmbeddedFont& font : draw::embedded_fonts()) {
    // Only the faces the figures use are loaded. An embedded font whose file cannot be made is
    // skipped.
    if (std::find(figure_faces.begin(), figure_faces.end(), font.face) == figure_faces.end()) continue;
    const std::string name = "velmor-" + std::string(font.name) + ".ttf";
    const int fd = memory_file(name.c_str(), font.bytes);
    if (fd < 0) continue;
    options.font_files.push_back(fd);
    // fontconfig opens fonts by path; the /proc/self/fd path reaches the in-memory file for as
    // long as font_files keeps its descriptor open.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    FcConfigAppFontAddFile(options.fonts, reinterpret_cast<const FcChar8*>(path.c_str()));
  }
  return options;
}

const SvgOptions& init_svg_options() {
  std::lock_guard lock(options_mutex);
  // The first caller builds the options while holding the lock; later callers block on the lock
  // and then get the same object.
  if (!process_options) {
    SvgOptions options = svg_options();
    // Before any text layout of any thread: each thread's font map reads the current
    // configuration when it is first used.
    FcConfigSetCurrent(options.fonts);
    process_options = std::move(options);
  }
  return *process_options;
}

std::vector<std::string> svg_font_faces(const SvgOptions& options) {
  std::vector<std::string> faces;
  for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
    const FcFontSet* fonts = FcConfigGetFonts(options.fonts, set);
    if (fonts == nullptr) continue;
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      FcChar8* style = nullptr;
      // A missing family or style leaves the pointer null, which the line below prints as an empty
      // part.
      FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family);
      FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &style);
      faces.push_back(std::string(family ? reinterpret_cast<const char*>(family) : "") + " " +
                      (style ? reinterpret_cast<const char*>(style) : ""));
    }
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

std::uint32_t image_side(double document_side, float scale) {
  // Example: a side of 300.2 at scale 2 gives ceil(600.4) = 601. NaN or a negative side fails the
  // checks below and clamps up to 1; a huge side clamps to 4096.
  const double pixels = std::ceil(document_side * static_cast<double>(scale));
  std::uint32_t side = 0;
  if (pixels > static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    side = std::numeric_limits<std::uint32_t>::max();
  else if (pixels > 0.0)
    side = static_cast<std::uint32_t>(pixels);
  return std::clamp<std::uint32_t>(side, 1, largest_side);
}

std::shared_ptr<const FigureImage> render_svg(std::string_view svg, draw::Theme theme, float scale) {
  if (svg.empty()) return nullptr;
  // Legibility runs on the guarded text with the theme's surface colour, and the dark recolouring
  // comes after it so the colours added for legibility are recoloured too.
  std::string text = legible_svg(guard_geometry(svg), draw::palette(theme).surface);
  if (theme == draw::Theme::Dark) text = recolour_dark(std::move(text));
  return rasterise(text, scale);
}

std::shared_ptr<const FigureImage> rasterise(std::string_view text, float scale) {
  if (text.empty()) return nullptr;
  // The font configuration must be current before the reader lays out any text.
  init_svg_options();
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, RsvgHandleDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
  if (!handle) {
    if (error) g_error_free(error);
    return nullptr;
  }
  // The DPI is set before document_size because sizes given in physical units are converted to
  // pixels at it.
  rsvg_handle_set_dpi(handle.get(), 96.0);
  const auto [document_width, document_height] = document_size(handle.get());
  const std::uint32_t width = image_side(document_width, scale);
  const std::uint32_t height = image_side(document_height, scale);

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
  // cairo reports failure through an error surface rather than a null pointer, so the status is
  // checked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
  // Scaling first lets the viewport stay in document units while the drawing fills the rounded-up
  // pixel size.
  cairo_scale(cr.get(), scale, scale);
  const RsvgRectangle viewport{0.0, 0.0, document_width, document_height};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    if (error) g_error_free(error);
    return nullptr;
  }
  // The context is destroyed before the pixels are read, so all drawing is finished.
  cr.reset();

  auto image = std::make_shared<FigureImage>();
  image->pixels = straight_pixels(surface.get(), width, height);
  image->width = width;
  image->height = height;
  return image;
}

}  // namespace compute
