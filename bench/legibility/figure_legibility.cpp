// How much of a figure's data the window's copy hides, and where it puts the labels of
// points: a measurement over the figures of every worked example of the installed model,
// run by hand from the optimised build:
//
//   build/release/bench/figure_legibility [--limit N] [--only TEXT] [--threads N]
//                                          [--worst N] [--csv FILE] [--svg-dir DIR] [--check]
//
// (--help says what each option does).
//
// The requests are each capability's worked example and three copies of it with every
// quantity input that is a number scaled by 0.5, 3 and 7.3 (units kept); a copy that
// scales nothing is left out. Each is solved and planned as the window's compute worker
// does it (figures only for a solved request), and each figure document is rasterised in
// both themes at 1 and 2 pixels per unit:
//
//   W  the window's raster (compute::render_svg)
//   R  the same document without its texts, rasterised the same way
//
// A pixel belongs to a category when the category's elements alone, without the texts
// and everything else, cover it with alpha 32/255 or more: curves (paths, lines,
// polylines and circles of zelqp-c, -c2, -c3, -c4), the plot frame (rect.zelqp-f at
// 96,44 408 × 234), bars (rects of zelqp-b, -b2, -b3, -b4 in a figure with that frame,
// legend swatches left out) and grid lines (zelqp-g). It is hidden when W and R, as the
// window shows them on the card, differ there by 8/255 or more in some channel: a text,
// its plate or anything else the copy adds changed what the reader sees of it. Counts are
// pixels of each raster; "units" add them up as area, pixels / scale², over the four
// rasters of a figure (a 1-unit line hidden along 10 units counts 10 in each raster,
// 40 units in all).
//
// The labels of points are the texts the kinds write at once after a point's mark: the
// marker's label (text.zelqp-mt after circle.zelqp-m: line charts, complex roots) and a
// vector's (text.zelqp-bt after circle.zelqp-d*). Each is found in the light theme's copy
// (compute::legible_svg over compute::guard_geometry, on the card colour) by its class and
// text, in order, and its plate is the copy's plate (a rect without class with rounded
// corners) that holds the text's anchor and fits it best. Checked:
//   overlapping  two labels' plates overlap (a pair counts once)
//   covering     a plate comes nearer a mark's centre (circle.zelqp-m, -d, -d2, -d3, -d4
//                of the figure) than its radius (each label and mark pair; a label's own
//                mark counted apart too)
//   outside      a plate reaches beyond the frame (x 96..504, y 44..278)
//   far          a plate is further from its own mark's centre than two lines (2 × 1.2 ×
//                its font size: 36 units for a marker's label, 31.2 for a vector's)
//   unplated     the label has no plate in the copy; missing: the copy lost the label
//   crossing     (every plate of the copy, each raster) pixels well inside the plate (a
//                pixel and half a unit in from its rounded edges) where W differs from the
//                copy rasterised without its curves and grid lines: a curve or grid line
//                shows there
//   over a curve (each label, each raster) curve pixels inside the label's plate that W
//                hides: the label stands on its curve rather than beside it; the rasters
//                holding such a label are counted
// A label set on two lines (a text with a tspan of its own x and dy) is one label, its
// plate around both lines; it is within two lines of its mark when that plate is.
//
// The planner stops a figure's sweep once 250 ms of planning have passed, so on a busy
// machine a figure may come out with fewer samples (seen: 14 curve pixels of 1.37 million
// in one run of many). The category totals ("of N") show it: runs whose totals agree drew
// the same figures.
//
// A value written inside its bar (by plate or glyphs) hides bar pixels by this measure,
// as one written across the frame's line hides frame pixels.
//
// --check exits 1, listing what fails, when a frame or bar pixel is hidden, when a label
// check fails, or when the copy misses the goals below for the curves hidden and the
// rasters with a label over a curve. Without it the exit code is 0 unless a request
// stopped on an internal error (2).
//
//   options       the command line
//   requests      the worked examples and their scaled copies
//   documents     a figure document element by element: categories, marks, labels, plates
//   rasters       category masks and the pixels where two rasters differ
//   one figure    the counts and the label checks of one document
//   the pool      capabilities over threads with the engine's deep stacks
//   the report    the summary, the worst figures, the CSV rows, the documents written

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/draw_figures.hpp"
#include "velmor/compute/figure_additions.hpp"
#include "velmor/compute/figure_geometry.hpp"
#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/figure_scene.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/compute/legibility.hpp"
#include "velmor/compute/render.hpp"
#include "velmor/compute/request.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "velmor/data/model.hpp"
#include "velmor/data/models.hpp"
#include "velmor/draw/palette.hpp"
#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/threads.hpp"
#include "zelq/platform/unicode.hpp"

namespace {

constexpr std::array<double, 3> input_factors{0.5, 3.0, 7.3};
constexpr std::array<float, 2> scales{1.0f, 2.0f};
constexpr std::array<draw::Theme, 2> themes{draw::Theme::Light, draw::Theme::Dark};
constexpr std::size_t raster_count = scales.size() * themes.size();
constexpr std::array<const char*, raster_count> raster_names{"1x light", "1x dark", "2x light", "2x dark"};

// A category's pixel: its elements alone cover an eighth of it. The faintest category,
// a grid line (grey at alpha 0x55), reaches that from 38 % of a pixel covered.
constexpr int least_category_alpha = 32;
// Two shown colours differ from this step on, of 255: a grid line's whole pixel differs
// from the card by 38 (light) and 44 (dark), so even a third of one is seen.
constexpr int least_shown_difference = 8;

// The goals --check holds the copy to: the curve hidden by texts, in units, and the
// rasters in which a label stands over a curve.
constexpr double most_hidden_curve_units = 8393;
constexpr std::int64_t most_rasters_with_a_label_over_a_curve = 20;

enum class Category { Curve, Frame, Bar, Grid };
constexpr std::size_t category_count = 4;
constexpr std::array<const char*, category_count> category_names{"curve", "frame", "bar", "grid"};

// The figure kit's classes.
constexpr const auto& curve_classes = figures::classes::lines;
constexpr const auto& bar_classes = figures::classes::bars;
constexpr std::string_view grid_class = figures::classes::grid;
constexpr std::string_view frame_class = figures::classes::frame;
constexpr std::string_view marker_class = figures::classes::marker;
constexpr const auto& dot_classes = figures::classes::dots;
constexpr std::string_view marker_label_class = figures::classes::marker_text;
constexpr std::string_view vector_label_class = figures::classes::bar_text;
constexpr std::string_view legend_label_class = figures::classes::legend_text;

// A label stays within two lines of its mark.
constexpr double lines_near = 2.0;
constexpr double line_height_per_font_size = 1.2;
// Boxes that only touch neither overlap nor cover.
constexpr double touching = 0.05;
using compute::plate_corner;

// ---------------------------------------------------------------------------------------
// Options

struct Options {
  std::optional<std::size_t> limit;
  std::optional<std::string> only;
  unsigned threads = 4;
  std::size_t worst = 12;
  std::optional<std::string> csv;
  std::optional<std::string> svg_dir;
  bool check = false;
};

constexpr const char* usage_text =
    "usage: figure_legibility [--limit N] [--only TEXT] [--threads N] [--worst N] [--csv FILE] [--svg-dir DIR] "
    "[--check]\n"
    "  --limit N      the first N capabilities only, by key\n"
    "  --only TEXT    the capabilities whose key holds TEXT only\n"
    "  --threads N    threads measuring capabilities side by side (4)\n"
    "  --worst N      figures listed in each ranking of the worst (12)\n"
    "  --csv FILE     a row for each figure\n"
    "  --svg-dir DIR  the ranked figures' documents and rasters, for inspection\n"
    "  --check        exit 1 unless the window's copy hides no frame or bar, every label\n"
    "                 check passes and it meets the goals: curves hidden within %.0f units,\n"
    "                 labels over a curve in %lld rasters at most\n";

void print_usage(std::FILE* to) {
  std::fprintf(to, usage_text, most_hidden_curve_units, static_cast<long long>(most_rasters_with_a_label_over_a_curve));
}

[[noreturn]] void usage(const char* problem) {
  std::fprintf(stderr, "figure_legibility: %s\n", problem);
  print_usage(stderr);
  std::exit(2);
}

std::size_t count_argument(const char* text) {
  const std::optional<std::int64_t> value = numtext::parse_int64(text);
  if (!value || *value < 1) usage("a count must be a whole number from 1");
  return static_cast<std::size_t>(*value);
}

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage("an option lacks its value");
      return argv[++i];
    };
    if (name == "--limit")
      options.limit = count_argument(value());
    else if (name == "--only")
      options.only = value();
    else if (name == "--threads")
      options.threads = static_cast<unsigned>(std::min<std::size_t>(count_argument(value()), 64));
    else if (name == "--worst")
      options.worst = count_argument(value());
    else if (name == "--csv")
      options.csv = value();
    else if (name == "--svg-dir")
      options.svg_dir = value();
    else if (name == "--check")
      options.check = true;
    else if (name == "--help") {
      print_usage(stdout);
      std::exit(0);
    }
    else
      usage("unknown option");
  }
  return options;
}

// ---------------------------------------------------------------------------------------
// Requests

struct Request {
  std::string variant;  // "example", "x0.5", "x3", "x7.3"
  compute::CapabilityForm form;
};

// The form with every quantity input written as a number scaled; none when no input is.
std::optional<compute::CapabilityForm> scaled_form(compute::CapabilityForm form, double factor) {
  bool scaled = false;
  for (compute::InputRow& row : form.rows) {
    if (row.type != pack::InputType::Quantity) continue;
    const std::optional<double> value = numtext::parse_double(uni::trim(row.value));
    if (!value || !std::isfinite(*value)) continue;
    row.value = numtext::shortest(*value * factor);
    scaled = true;
  }
  if (!scaled) return std::nullopt;
  return form;
}

std::vector<Request> requests_of(const std::string& key) {
  std::vector<Request> requests;
  const std::optional<compute::CapabilityForm> example = compute::build_inputs(key);
  if (!example) return requests;
  requests.push_back({"example", *example});
  for (const double factor : input_factors)
    if (std::optional<compute::CapabilityForm> form = scaled_form(*example, factor))
      requests.push_back({"x" + numtext::shortest(factor), std::move(*form)});
  return requests;
}

// The planner's documents for the request, as the window's compute worker gets them:
// solved on this thread, then planned with the answer the solve left here.
struct PlannedDocument {
  std::string title;
  std::string svg;
};

struct Planned {
  bool solved = false;
  std::vector<PlannedDocument> documents;
};

Planned plan(const compute::CapabilityForm& form) {
  Planned planned;
  const compute::RequestResult result = compute::run_request(data::MODELS[0], form);
  planned.solved = result.answer.solved();
  if (!planned.solved) return planned;
  const compute::FigurePlanner recording = [&](compute::FigurePlanCall call) {
    for (compute::PlannedFigure& figure : compute::installed_planner(std::move(call)))
      planned.documents.push_back({std::move(figure.title), std::move(figure.svg)});
    return std::vector<compute::PlannedFigure>{};
  };
  compute::draw_figures_using(recording, data::MODELS[0].model, result.request_text, draw::Theme::Light, 1.0f);
  return planned;
}

// ---------------------------------------------------------------------------------------
// Documents

constexpr std::size_t no_parent = static_cast<std::size_t>(-1);

// One element, numbered by its start tag's place among the document's start tags.
struct Element {
  compute::MarkupPiece tag;
  std::vector<std::string_view> classes;
  std::size_t parent = no_parent;
  bool defined = false;  // inside a clip path or definitions: drawn only through them
  std::string content;   // of a text: its character data, white space runs as one blank
  bool has_class(std::string_view name) const {
    return std::find(classes.begin(), classes.end(), name) != classes.end();
  }
  template <std::size_t N>
  bool has_any_class(const std::array<std::string_view, N>& names) const {
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return has_class(name); });
  }
};

void append_laid_out(std::string& content, std::string_view data) {
  for (const char c : compute::without_references(data)) {
    const bool blank = ascii::is_white_space(c);
    if (!blank)
      content += c;
    else if (!content.empty() && content.back() != ' ')
      content += ' ';
  }
}

std::vector<Element> read_elements(std::string_view svg) {
  std::vector<Element> elements;
  std::vector<std::size_t> open;
  std::size_t text = no_parent;  // the outermost open text
  compute::MarkupReader reader(svg);
  while (const std::optional<compute::MarkupPiece> piece = reader.next()) {
    if (piece->opens()) {
      Element element;
      element.tag = *piece;
      element.classes = compute::classes_of(*piece);
      if (!open.empty()) {
        element.parent = open.back();
        const Element& parent = elements[open.back()];
        element.defined = parent.defined || parent.tag.name == "clipPath" || parent.tag.name == "defs";
      }
      elements.push_back(std::move(element));
      if (piece->kind == compute::MarkupKind::StartTag) {
        open.push_back(elements.size() - 1);
        if (text == no_parent && piece->name == "text") text = elements.size() - 1;
      }
    } else if (piece->kind == compute::MarkupKind::EndTag && !open.empty()) {
      if (text == open.back()) text = no_parent;
      open.pop_back();
    } else if (text != no_parent && piece->kind == compute::MarkupKind::Text) {
      append_laid_out(elements[text].content, piece->text);
    } else if (text != no_parent && piece->kind == compute::MarkupKind::CData) {
      append_laid_out(elements[text].content, piece->content);
    }
  }
  for (Element& element : elements)
    while (!element.content.empty() && element.content.back() == ' ') element.content.pop_back();
  return elements;
}

// The document with only the elements that `keep` takes (by number), each element left
// out whole, its content and descendants with it.
std::string filtered(std::string_view svg, const std::function<bool(std::size_t)>& keep) {
  std::string out;
  out.reserve(svg.size());
  compute::MarkupReader reader(svg);
  std::size_t number = 0;
  int skipping = 0;
  while (const std::optional<compute::MarkupPiece> piece = reader.next()) {
    const bool opens = piece->opens();
    const std::size_t at = opens ? number++ : 0;
    if (skipping > 0) {
      if (piece->kind == compute::MarkupKind::StartTag) ++skipping;
      if (piece->kind == compute::MarkupKind::EndTag) --skipping;
      continue;
    }
    if (opens && !keep(at)) {
      if (piece->kind == compute::MarkupKind::StartTag) skipping = 1;
      continue;
    }
    out += piece->text;
  }
  return out;
}

bool is_plot_frame(const Element& element) { return compute::is_plot_frame(element.tag); }

bool has_plot_frame(const std::vector<Element>& elements) {
  return std::any_of(elements.begin(), elements.end(), is_plot_frame);
}

// A legend's swatch: a rect whose next element, a sibling, is a legend label.
bool is_legend_swatch(const std::vector<Element>& elements, std::size_t i) {
  return i + 1 < elements.size() && elements[i + 1].parent == elements[i].parent &&
         elements[i + 1].tag.name == "text" && elements[i + 1].has_class(legend_label_class);
}

std::optional<Category> category_of(const std::vector<Element>& elements, std::size_t i, bool plot) {
  const Element& element = elements[i];
  if (element.defined) return std::nullopt;
  const std::string_view name = element.tag.name;
  const bool stroked_shape = name == "path" || name == "line" || name == "polyline" || name == "circle";
  if (stroked_shape && element.has_any_class(curve_classes)) return Category::Curve;
  if (is_plot_frame(element)) return Category::Frame;
  if (plot && name == "rect" && element.has_any_class(bar_classes) && !is_legend_swatch(elements, i))
    return Category::Bar;
  if (element.has_class(grid_class)) return Category::Grid;
  return std::nullopt;
}

// The elements that only hold or define others: kept in a document of one category.
bool is_container(const Element& element) {
  const std::string_view name = element.tag.name;
  return element.defined || name == "svg" || name == "g" || name == "style" || name == "title" || name == "desc" ||
         name == "defs" || name == "clipPath";
}

using compute::Box;

double distance_to(const Box& box, double x, double y) {
  const double dx = std::max({box.left - x, 0.0, x - box.right});
  const double dy = std::max({box.top - y, 0.0, y - box.bottom});
  return std::hypot(dx, dy);
}

bool overlap(const Box& a, const Box& b) {
  return std::min(a.right, b.right) - std::max(a.left, b.left) > touching &&
         std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > touching;
}

// The translation of an element's own transform; none for another transform.
std::optional<std::pair<double, double>> translation(const compute::MarkupPiece& tag) {
  const std::optional<std::string_view> transform = compute::attribute(tag, "transform");
  if (!transform) return std::pair{0.0, 0.0};
  std::string_view text = uni::trim(*transform);
  if (!text.starts_with("translate(") || !text.ends_with(")")) return std::nullopt;
  text = text.substr(10, text.size() - 11);
  const std::size_t split = std::min(text.find_first_of(", "), text.size());
  const std::optional<double> dx = numtext::parse_double(uni::trim(text.substr(0, split)));
  const std::optional<double> dy =
      split < text.size() ? numtext::parse_double(uni::trim(text.substr(split + 1))) : std::optional<double>(0.0);
  if (!dx || !dy) return std::nullopt;
  return std::pair{*dx, *dy};
}

struct Mark {
  double x = 0, y = 0, radius = 0;
};

std::vector<Mark> marks_of(const std::vector<Element>& elements) {
  std::vector<Mark> marks;
  for (const Element& element : elements) {
    if (element.tag.name != "circle" || !(element.has_class(marker_class) || element.has_any_class(dot_classes)))
      continue;
    const auto x = number_attribute(element.tag, "cx"), y = number_attribute(element.tag, "cy");
    const auto radius = number_attribute(element.tag, "r");
    if (x && y && radius) marks.push_back({*x, *y, *radius});
  }
  return marks;
}

// A label of a point, as the engine places it beside the point's mark.
struct PointLabel {
  std::string_view style_class;
  std::string content;
  Mark mark;
  double font_size = 0;
};

std::vector<PointLabel> point_labels_of(const std::vector<Element>& elements) {
  std::vector<PointLabel> labels;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const Element& text = elements[i];
    const Element& before = elements[i - 1];
    if (text.tag.name != "text" || before.tag.name != "circle" || before.parent != text.parent) continue;
    const std::vector<Mark> mark = marks_of({before});
    if (mark.empty()) continue;
    if (text.has_class(marker_label_class) && before.has_class(marker_class)) {
      labels.push_back({marker_label_class, text.content, mark.front(), figures::title_font_size});
    } else if (text.has_class(vector_label_class) && before.has_any_class(dot_classes)) {
      // A graph's node carries its name centred on its disc: that text names the mark
      // itself and is not placed beside it.
      const std::optional<double> x = number_attribute(text.tag, "x");
      const bool on_disc = compute::attribute(text.tag, "text-anchor") == "middle" && x &&
                           std::fabs(*x - mark.front().x) < touching;
      if (!on_disc) labels.push_back({vector_label_class, text.content, mark.front(), figures::small_font_size});
    }
  }
  return labels;
}

// The plates the window's copy writes: rects without class with rounded corners.
std::vector<Box> plates_of(const std::vector<Element>& elements, std::size_t& unreadable) {
  std::vector<Box> plates;
  for (const Element& element : elements) {
    const compute::MarkupPiece& tag = element.tag;
    if (tag.name != "rect" || compute::attribute(tag, "class") || !compute::attribute(tag, "rx")) continue;
    const auto x = number_attribute(tag, "x"), y = number_attribute(tag, "y");
    const auto width = number_attribute(tag, "width"), height = number_attribute(tag, "height");
    const auto moved = translation(tag);
    if (!x || !y || !width || !height || !moved) {
      ++unreadable;
      continue;
    }
    plates.push_back({*x + moved->first, *y + moved->second, *x + moved->first + *width, *y + moved->second + *height});
  }
  return plates;
}

// A text of the copy: its class list, content and anchor.
struct PlacedText {
  const Element* element = nullptr;
  double x = 0, y = 0;
  std::string_view anchor;
};

std::optional<PlacedText> placed(const Element& element) {
  const auto x = number_attribute(element.tag, "x"), y = number_attribute(element.tag, "y");
  const auto moved = translation(element.tag);
  if (!x || !y || !moved) return std::nullopt;
  return PlacedText{&element, *x + moved->first, *y + moved->second,
                    compute::attribute(element.tag, "text-anchor").value_or("start")};
}

// The plate under a text: of the plates that hold its anchor, the one whose edge on the
// anchor's side and whose bottom lie nearest to the anchor.
std::optional<Box> plate_under(const PlacedText& text, const std::vector<Box>& plates) {
  std::optional<Box> best;
  double best_misfit = 0;
  for (const Box& plate : plates) {
    if (distance_to(plate, text.x, text.y) > 0) continue;
    const double edge = text.anchor == "middle" ? (plate.left + plate.right) / 2
                        : text.anchor == "end"  ? plate.right
                                                : plate.left;
    const double misfit = std::fabs(edge - text.x) + std::fabs(plate.bottom - text.y);
    if (!best || misfit < best_misfit) {
      best = plate;
      best_misfit = misfit;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------
// Rasters

using Image = std::shared_ptr<const compute::FigureImage>;

Image required(Image image, const char* what) {
  if (!image) throw std::runtime_error(std::string("the renderer rejected ") + what);
  return image;
}

using Shown = std::array<int, 3>;

// A pixel as the window shows it on the card.
Shown shown_at(const compute::FigureImage& image, std::size_t pixel, draw::Rgba card) {
  const std::uint8_t* p = &image.pixels[pixel * 4];
  const int alpha = p[3];
  const std::array<int, 3> under{card.r, card.g, card.b};
  Shown colour{};
  for (int k = 0; k < 3; ++k) colour[k] = (p[k] * alpha + under[k] * (255 - alpha) + 127) / 255;
  return colour;
}

bool differ(const compute::FigureImage& a, const compute::FigureImage& b, std::size_t pixel, draw::Rgba card) {
  const Shown first = shown_at(a, pixel, card), second = shown_at(b, pixel, card);
  for (int k = 0; k < 3; ++k)
    if (std::abs(first[k] - second[k]) >= least_shown_difference) return true;
  return false;
}

void require_same_size(const compute::FigureImage& a, const compute::FigureImage& b) {
  if (a.width != b.width || a.height != b.height) throw std::runtime_error("two rasters of a figure differ in size");
}

// The pixels of one category: its elements alone, nothing else drawn.
std::vector<bool> category_mask(std::string_view svg, const std::vector<Element>& elements, Category category,
                                bool plot, float scale, std::size_t pixels) {
  std::vector<bool> mask(pixels, false);
  bool any = false;
  for (std::size_t i = 0; i < elements.size() && !any; ++i) any = category_of(elements, i, plot) == category;
  if (!any) return mask;
  const std::string alone = filtered(svg, [&](std::size_t i) {
    return is_container(elements[i]) || category_of(elements, i, plot) == category;
  });
  const Image image = required(compute::rasterise(compute::guard_geometry(alone), scale), "a category's document");
  if (image->pixels.size() != pixels * 4) throw std::runtime_error("a category's raster differs in size");
  for (std::size_t p = 0; p < pixels; ++p) mask[p] = image->pixels[p * 4 + 3] >= least_category_alpha;
  return mask;
}

// Whether a point lies `inset` or more inside the box with its corners rounded.
bool well_inside(const Box& box, double x, double y, double inset) {
  const double nearest_x = std::clamp(x, box.left + plate_corner, box.right - plate_corner);
  const double nearest_y = std::clamp(y, box.top + plate_corner, box.bottom - plate_corner);
  return x - box.left >= inset && box.right - x >= inset && y - box.top >= inset && box.bottom - y >= inset &&
         std::hypot(x - nearest_x, y - nearest_y) <= plate_corner - inset;
}

// ---------------------------------------------------------------------------------------
// One figure

struct RasterCounts {
  std::array<std::int64_t, category_count> hidden{};
  std::array<std::int64_t, category_count> drawn{};
  std::int64_t crossing = 0;  // pixels inside plates where a curve or grid line shows
  int crossed_plates = 0;
  std::int64_t curve_under_labels = 0;  // curve pixels hidden inside the labels' plates
};

struct LabelCounts {
  int labels = 0;
  int vector_labels = 0;  // of them, vectors' labels; the others are markers'
  int overlapping = 0;
  int covering = 0;  // label and mark pairs
  int covering_own = 0;
  int outside = 0;
  int far = 0;
  int unplated = 0;
  int missing = 0;
  int violations() const { return overlapping + covering + outside + far + unplated + missing; }
};

struct FigureResult {
  std::string key;
  std::string variant;
  std::size_t number = 0;  // of the figure in its request, from 1
  std::string title;
  std::string svg;
  bool plot = false;
  std::size_t plates = 0;
  std::size_t unreadable_plates = 0;
  std::array<RasterCounts, raster_count> rasters{};
  LabelCounts labels;
  std::vector<std::string> label_problems;

  double units(std::size_t category) const {
    double sum = 0;
    for (std::size_t r = 0; r < raster_count; ++r) {
      const double scale = scales[r / themes.size()];
      sum += static_cast<double>(rasters[r].hidden[category]) / (scale * scale);
    }
    return sum;
  }
  std::int64_t crossing() const {
    std::int64_t sum = 0;
    for (const RasterCounts& raster : rasters) sum += raster.crossing;
    return sum;
  }
  std::int64_t rasters_with_a_label_over_a_curve() const {
    return std::count_if(rasters.begin(), rasters.end(),
                         [](const RasterCounts& raster) { return raster.curve_under_labels > 0; });
  }
  std::string name() const { return key + " " + variant + " #" + std::to_string(number) + " \"" + title + "\""; }
};

std::string window_copy(std::string_view svg, draw::Theme theme) {
  return compute::legible_svg(compute::guard_geometry(svg), draw::palette(theme).surface);
}

std::string shown_form(std::string copy, draw::Theme theme) {
  return theme == draw::Theme::Dark ? compute::recolour_dark(std::move(copy)) : copy;
}

std::string box_text(const Box& box) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f,%.1f..%.1f,%.1f", box.left, box.top, box.right, box.bottom);
  return text;
}

// The copy's text of the label: the first one not yet taken of its class and content.
std::optional<PlacedText> take_text(const PointLabel& label, std::vector<std::optional<PlacedText>>& texts) {
  for (std::optional<PlacedText>& text : texts)
    if (text && text->element->has_class(label.style_class) && text->element->content == label.content) {
      const PlacedText found = *text;
      text.reset();
      return found;
    }
  return std::nullopt;
}

// The checks of one label on its plate against the marks, the frame and its own mark.
void check_placement(FigureResult& result, const PointLabel& label, const Box& plate, const std::vector<Mark>& marks) {
  LabelCounts& counts = result.labels;
  const std::string named = "\"" + label.content + "\" " + box_text(plate);
  for (const Mark& mark : marks) {
    if (!(distance_to(plate, mark.x, mark.y) < mark.radius - touching)) continue;
    const bool own = mark.x == label.mark.x && mark.y == label.mark.y;
    ++counts.covering;
    counts.covering_own += own;
    char at[64];
    std::snprintf(at, sizeof at, " (%.1f,%.1f r %.1f)", mark.x, mark.y, mark.radius);
    result.label_problems.push_back("covering " + named + (own ? " its mark" : " a mark") + at);
  }
  if (plate.left < figures::frame_left - touching || plate.right > figures::frame_right + touching ||
      plate.top < figures::frame_top - touching || plate.bottom > figures::frame_bottom + touching) {
    ++counts.outside;
    result.label_problems.push_back("outside " + named);
  }
  const double reach = lines_near * line_height_per_font_size * label.font_size;
  const double away = distance_to(plate, label.mark.x, label.mark.y);
  if (away > reach + touching) {
    ++counts.far;
    result.label_problems.push_back("far " + named + ", " + numtext::fixed(away, 1) + " units from its mark");
  }
}

// The checks of every label; the plates of the labels that have one.
std::vector<Box> check_labels(FigureResult& result, const std::vector<Element>& engine,
                              const std::vector<Element>& copy, const std::vector<Box>& plates) {
  const std::vector<Mark> marks = marks_of(engine);
  std::vector<std::optional<PlacedText>> texts;
  for (const Element& element : copy)
    if (element.tag.name == "text") texts.push_back(placed(element));
  LabelCounts& counts = result.labels;
  std::vector<std::pair<std::string, Box>> plated;
  for (const PointLabel& label : point_labels_of(engine)) {
    ++counts.labels;
    counts.vector_labels += label.style_class == vector_label_class;
    const std::optional<PlacedText> text = take_text(label, texts);
    const std::optional<Box> plate = text ? plate_under(*text, plates) : std::nullopt;
    if (!text) {
      ++counts.missing;
      result.label_problems.push_back("missing \"" + label.content + "\"");
    } else if (!plate) {
      ++counts.unplated;
      result.label_problems.push_back("unplated \"" + label.content + "\"");
    } else {
      check_placement(result, label, *plate, marks);
      plated.push_back({label.content, *plate});
    }
  }
  for (std::size_t a = 0; a < plated.size(); ++a)
    for (std::size_t b = a + 1; b < plated.size(); ++b)
      if (overlap(plated[a].second, plated[b].second)) {
        ++counts.overlapping;
        result.label_problems.push_back("overlapping \"" + plated[a].first + "\" and \"" + plated[b].first + "\"");
      }
  std::vector<Box> label_plates;
  for (const auto& [content, plate] : plated) label_plates.push_back(plate);
  return label_plates;
}

// The pixels of an image whose squares a box reaches into: columns [left, right) and rows
// [top, bottom).
struct PixelRange {
  int left, top, right, bottom;
};

PixelRange pixels_of(const Box& box, float scale, const compute::FigureImage& image) {
  const auto clamped = [](double at, std::uint32_t size) {
    return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(size)));
  };
  return {clamped(std::floor(box.left * scale), image.width), clamped(std::floor(box.top * scale), image.height),
          clamped(std::ceil(box.right * scale), image.width), clamped(std::ceil(box.bottom * scale), image.height)};
}

// Pixels well inside the plates where the window's raster differs from the copy drawn
// without curves and grid lines.
void count_crossing(RasterCounts& counts, const compute::FigureImage& window, const compute::FigureImage& clean,
                    const std::vector<Box>& plates, float scale, draw::Rgba card) {
  const double inset = 1.0 / scale + 0.5;
  for (const Box& plate : plates) {
    std::int64_t crossing = 0;
    const PixelRange pixels = pixels_of(plate, scale, window);
    for (int y = pixels.top; y < pixels.bottom; ++y)
      for (int x = pixels.left; x < pixels.right; ++x) {
        if (!well_inside(plate, (x + 0.5) / scale, (y + 0.5) / scale, inset)) continue;
        crossing += differ(window, clean, static_cast<std::size_t>(y) * window.width + x, card);
      }
    counts.crossing += crossing;
    counts.crossed_plates += crossing > 0;
  }
}

// Pixels of the mask, their centres inside the box, where two rasters differ.
std::int64_t differing_in_box(const std::vector<bool>& mask, const compute::FigureImage& a,
                              const compute::FigureImage& b, const Box& box, float scale, draw::Rgba card) {
  std::int64_t differing = 0;
  const PixelRange pixels = pixels_of(box, scale, a);
  for (int y = pixels.top; y < pixels.bottom; ++y)
    for (int x = pixels.left; x < pixels.right; ++x) {
      const std::size_t p = static_cast<std::size_t>(y) * a.width + x;
      if (mask[p] && box.holds(compute::Point{(x + 0.5) / scale, (y + 0.5) / scale}) && differ(a, b, p, card))
        ++differing;
    }
  return differing;
}

FigureResult measure_figure(const std::string& key, const std::string& variant, std::size_t number,
                            const PlannedDocument& document) {
  FigureResult result;
  result.key = key;
  result.variant = variant;
  result.number = number;
  result.title = document.title;
  result.svg = document.svg;
  const std::vector<Element> engine = read_elements(document.svg);
  result.plot = has_plot_frame(engine);
  const std::string textless =
      filtered(document.svg, [&](std::size_t i) { return engine[i].tag.name != "text"; });

  std::array<std::string, themes.size()> copies;
  std::array<std::vector<Element>, themes.size()> copy_elements;
  std::array<std::vector<Box>, themes.size()> plates;
  for (std::size_t t = 0; t < themes.size(); ++t) {
    copies[t] = window_copy(document.svg, themes[t]);
    copy_elements[t] = read_elements(copies[t]);
    plates[t] = plates_of(copy_elements[t], result.unreadable_plates);
  }
  result.plates = plates[0].size();
  // The copy places its labels alike in both themes.
  const std::vector<Box> label_plates = check_labels(result, engine, copy_elements[0], plates[0]);

  for (std::size_t s = 0; s < scales.size(); ++s) {
    const float scale = scales[s];
    std::array<std::vector<bool>, category_count> masks;
    std::optional<std::size_t> pixels;
    for (std::size_t t = 0; t < themes.size(); ++t) {
      const draw::Rgba card = draw::palette(themes[t]).surface;
      const Image window = required(compute::render_svg(document.svg, themes[t], scale), "a figure");
      const Image reference = required(compute::render_svg(textless, themes[t], scale), "a figure without texts");
      require_same_size(*window, *reference);
      const std::size_t count = std::size_t{window->width} * window->height;
      if (!pixels) {
        pixels = count;
        for (std::size_t c = 0; c < category_count; ++c)
          masks[c] = category_mask(document.svg, engine, static_cast<Category>(c), result.plot, scale, count);
      }
      RasterCounts& counts = result.rasters[s * themes.size() + t];
      for (std::size_t p = 0; p < count; ++p) {
        const bool hidden = differ(*window, *reference, p, card);
        for (std::size_t c = 0; c < category_count; ++c)
          if (masks[c][p]) {
            ++counts.drawn[c];
            counts.hidden[c] += hidden;
          }
      }
      for (const Box& plate : label_plates)
        counts.curve_under_labels += differing_in_box(masks[static_cast<std::size_t>(Category::Curve)], *window,
                                                      *reference, plate, scale, card);
      if (plates[t].empty()) continue;
      const std::vector<Element>& elements = copy_elements[t];
      const bool plot = has_plot_frame(elements);
      const std::string clean = filtered(copies[t], [&](std::size_t i) {
        const std::optional<Category> category = category_of(elements, i, plot);
        return category != Category::Curve && category != Category::Grid;
      });
      const Image without = required(compute::rasterise(shown_form(clean, themes[t]), scale), "a copy without curves");
      require_same_size(*window, *without);
      count_crossing(counts, *window, *without, plates[t], scale, card);
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// The pool

struct CapabilityResult {
  std::size_t requests = 0;
  std::size_t solved = 0;
  std::vector<FigureResult> figures;
  std::optional<std::string> failure;
};

struct Run {
  std::vector<std::string> keys;
  std::vector<CapabilityResult> results;
  std::atomic<std::size_t> next{0};
};

void measure_capability(const std::string& key, CapabilityResult& result) {
  for (const Request& request : requests_of(key)) {
    ++result.requests;
    const Planned planned = plan(request.form);
    result.solved += planned.solved;
    for (std::size_t i = 0; i < planned.documents.size(); ++i)
      result.figures.push_back(measure_figure(key, request.variant, i + 1, planned.documents[i]));
  }
}

void work(Run& run) {
  for (;;) {
    const std::size_t index = run.next.fetch_add(1);
    if (index >= run.keys.size()) return;
    CapabilityResult& result = run.results[index];
    std::string failure;
    const bool finished = threads::run_guarded([&] { measure_capability(run.keys[index], result); },
                                               [&](const std::string& message) { failure = message; });
    if (!finished) result.failure = failure.empty() ? "stopped" : failure;
  }
}

void run_pool(Run& run, unsigned size) {
  std::vector<threads::Thread> pool;
  for (unsigned i = 0; i < size; ++i) pool.push_back(threads::spawn([&run] { work(run); }, threads::worker_stack_size));
  for (threads::Thread& thread : pool) thread.join();
}

// ---------------------------------------------------------------------------------------
// The report

std::string grouped(double value) {
  std::string digits = numtext::fixed(std::round(value), 0);
  const bool negative = !digits.empty() && digits.front() == '-';
  std::string out;
  const std::size_t start = negative ? 1 : 0;
  for (std::size_t i = start; i < digits.size(); ++i) {
    if (i > start && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

struct Totals {
  std::size_t capabilities = 0, requests = 0, solved = 0, figures = 0, plots = 0, failures = 0;
  std::size_t plates = 0, unreadable_plates = 0;
  std::array<RasterCounts, raster_count> rasters{};
  LabelCounts labels;
  std::array<double, category_count> units{};
  std::int64_t rasters_with_a_label_over_a_curve = 0;
};

Totals add_up(const std::vector<CapabilityResult>& results) {
  Totals totals;
  for (const CapabilityResult& capability : results) {
    ++totals.capabilities;
    totals.requests += capability.requests;
    totals.solved += capability.solved;
    totals.failures += capability.failure.has_value();
    for (const FigureResult& figure : capability.figures) {
      ++totals.figures;
      totals.plots += figure.plot;
      totals.plates += figure.plates;
      totals.unreadable_plates += figure.unreadable_plates;
      for (std::size_t r = 0; r < raster_count; ++r) {
        for (std::size_t c = 0; c < category_count; ++c) {
          totals.rasters[r].hidden[c] += figure.rasters[r].hidden[c];
          totals.rasters[r].drawn[c] += figure.rasters[r].drawn[c];
        }
        totals.rasters[r].crossing += figure.rasters[r].crossing;
        totals.rasters[r].crossed_plates += figure.rasters[r].crossed_plates;
        totals.rasters[r].curve_under_labels += figure.rasters[r].curve_under_labels;
      }
      totals.rasters_with_a_label_over_a_curve += figure.rasters_with_a_label_over_a_curve();
      for (std::size_t c = 0; c < category_count; ++c) totals.units[c] += figure.units(c);
      LabelCounts& labels = totals.labels;
      labels.labels += figure.labels.labels;
      labels.vector_labels += figure.labels.vector_labels;
      labels.overlapping += figure.labels.overlapping;
      labels.covering += figure.labels.covering;
      labels.covering_own += figure.labels.covering_own;
      labels.outside += figure.labels.outside;
      labels.far += figure.labels.far;
      labels.unplated += figure.labels.unplated;
      labels.missing += figure.labels.missing;
    }
  }
  return totals;
}

void print_summary(const Totals& totals, double seconds, unsigned threads) {
  std::printf("capabilities %zu, requests %zu (solved %zu), figures %zu (plots with the frame %zu), rasters %zu\n",
              totals.capabilities, totals.requests, totals.solved, totals.figures, totals.plots,
              totals.figures * raster_count);
  std::printf("%.1f s on %u threads\n\n", seconds, threads);
  std::printf("hidden pixels (of the category's pixels)\n%-10s", "");
  for (const char* name : category_names) std::printf(" %26s", name);
  std::printf(" %14s\n", "in plates");
  for (std::size_t r = 0; r < raster_count; ++r) {
    std::printf("%-10s", raster_names[r]);
    for (std::size_t c = 0; c < category_count; ++c)
      std::printf(" %11s (of %11s)", grouped(totals.rasters[r].hidden[c]).c_str(),
                  grouped(totals.rasters[r].drawn[c]).c_str());
    std::printf(" %14s\n", grouped(totals.rasters[r].crossing).c_str());
  }
  std::printf("%-10s", "units");
  for (std::size_t c = 0; c < category_count; ++c) std::printf(" %26s", grouped(totals.units[c]).c_str());
  std::printf("\n\n");
  const LabelCounts& labels = totals.labels;
  std::printf("point labels %d (markers' %d, vectors' %d), plates of the copy %zu (%zu unreadable)\n", labels.labels,
              labels.labels - labels.vector_labels, labels.vector_labels, totals.plates, totals.unreadable_plates);
  std::printf("  overlapping pairs %d, covering a mark %d (its own %d), outside the frame %d, far from the mark %d, "
              "unplated %d, missing %d\n",
              labels.overlapping, labels.covering, labels.covering_own, labels.outside, labels.far, labels.unplated,
              labels.missing);
  std::printf("  plates with curve or grid showing inside:");
  for (std::size_t r = 0; r < raster_count; ++r)
    std::printf(" %s %d%s", raster_names[r], totals.rasters[r].crossed_plates, r + 1 < raster_count ? "," : "\n");
  std::printf("  labels over a curve: in %s of %s rasters; curve pixels hidden under labels:",
              grouped(static_cast<double>(totals.rasters_with_a_label_over_a_curve)).c_str(),
              grouped(static_cast<double>(totals.figures * raster_count)).c_str());
  for (std::size_t r = 0; r < raster_count; ++r)
    std::printf(" %s %s%s", raster_names[r], grouped(static_cast<double>(totals.rasters[r].curve_under_labels)).c_str(),
                r + 1 < raster_count ? "," : "\n");
  if (totals.failures > 0) std::printf("capabilities stopped by an internal error: %zu\n", totals.failures);
}

std::vector<const FigureResult*> all_figures(const std::vector<CapabilityResult>& results) {
  std::vector<const FigureResult*> figures;
  for (const CapabilityResult& capability : results)
    for (const FigureResult& figure : capability.figures) figures.push_back(&figure);
  return figures;
}

void print_figure_line(const FigureResult& figure) {
  std::printf("  %8s %7s %7s %7s %6s  %2d  %s\n", grouped(figure.units(0)).c_str(), grouped(figure.units(1)).c_str(),
              grouped(figure.units(2)).c_str(), grouped(figure.units(3)).c_str(), grouped(figure.crossing()).c_str(),
              figure.labels.violations(), figure.name().c_str());
}

// The figures with the most of what `weight` counts, heaviest first, at most `most`.
std::vector<const FigureResult*> heaviest(std::vector<const FigureResult*> figures,
                                          const std::function<double(const FigureResult&)>& weight, std::size_t most) {
  std::erase_if(figures, [&](const FigureResult* figure) { return !(weight(*figure) > 0); });
  std::stable_sort(figures.begin(), figures.end(),
                   [&](const FigureResult* a, const FigureResult* b) { return weight(*a) > weight(*b); });
  if (figures.size() > most) figures.resize(most);
  return figures;
}

struct Ranking {
  const char* title;
  std::function<double(const FigureResult&)> weight;
};

std::vector<Ranking> rankings() {
  return {
      {"curve hidden", [](const FigureResult& figure) { return figure.units(0); }},
      {"frame and bars hidden", [](const FigureResult& figure) { return figure.units(1) + figure.units(2); }},
      {"label checks failed",
       [](const FigureResult& figure) {
         return static_cast<double>(figure.labels.violations()) + static_cast<double>(figure.crossing() > 0) +
                static_cast<double>(figure.rasters_with_a_label_over_a_curve());
       }},
  };
}

void print_worst(const std::vector<CapabilityResult>& results, std::size_t most) {
  const std::vector<const FigureResult*> figures = all_figures(results);
  for (const Ranking& ranking : rankings()) {
    const std::vector<const FigureResult*> worst = heaviest(figures, ranking.weight, most);
    std::printf("\nworst figures by %s (units hidden; pixels in plates; label checks failed)\n", ranking.title);
    std::printf("  %8s %7s %7s %7s %6s  %2s  %s\n", "curve", "frame", "bar", "grid", "plates", "lc", "figure");
    for (const FigureResult* figure : worst) {
      print_figure_line(*figure);
      for (std::size_t i = 0; i < figure->label_problems.size() && i < 4; ++i)
        std::printf("%14s%s\n", "", figure->label_problems[i].c_str());
    }
    if (worst.empty()) std::printf("  none\n");
  }
}

std::string csv_field(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void write_csv(const std::vector<CapabilityResult>& results, const std::string& path) {
  std::ofstream out(path);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << "capability,variant,figure,title,plot";
  for (const char* raster : raster_names)
    for (const char* category : category_names) out << "," << category << " " << raster;
  for (const char* category : category_names) out << "," << category << " units";
  out << ",in plates,labels,overlapping,covering,outside,far,unplated,missing,rasters with a label over a curve\n";
  for (const FigureResult* figure : all_figures(results)) {
    out << csv_field(figure->key) << "," << figure->variant << "," << figure->number << ","
        << csv_field(figure->title) << "," << figure->plot;
    for (const RasterCounts& raster : figure->rasters)
      for (const std::int64_t hidden : raster.hidden) out << "," << hidden;
    for (std::size_t c = 0; c < category_count; ++c) out << "," << numtext::fixed(figure->units(c), 2);
    const LabelCounts& labels = figure->labels;
    out << "," << figure->crossing() << "," << labels.labels << "," << labels.overlapping << "," << labels.covering
        << "," << labels.outside << "," << labels.far << "," << labels.unplated << "," << labels.missing << ","
        << figure->rasters_with_a_label_over_a_curve() << "\n";
  }
}

// What --check finds wrong with a figure; nothing when it passes.
std::vector<std::string> failures_of(const FigureResult& figure) {
  std::vector<std::string> failures;
  if (figure.units(1) > 0) failures.push_back("frame hidden: " + grouped(figure.units(1)) + " units");
  if (figure.units(2) > 0) failures.push_back("bars hidden: " + grouped(figure.units(2)) + " units");
  if (figure.crossing() > 0) failures.push_back("curve or grid inside plates: " + grouped(figure.crossing()) + " px");
  for (const std::string& problem : figure.label_problems) failures.push_back(problem);
  return failures;
}

// Writes, for inspection, the engine's document, the window's copy in the light theme,
// the window's raster at 2x and the raster without texts with the hidden pixels painted
// over it (curve red, frame blue, bar orange, grid green).
void write_inspection(const FigureResult& figure, const std::filesystem::path& directory) {
  std::string stem = figure.key + "-" + figure.variant + "-" + std::to_string(figure.number);
  std::replace_if(stem.begin(), stem.end(), [](char c) { return c == '/' || c == ' '; }, '_');
  const std::filesystem::path base = directory / stem;
  std::ofstream(base.string() + ".svg") << figure.svg;
  std::ofstream(base.string() + ".window.svg") << window_copy(figure.svg, draw::Theme::Light);

  constexpr float scale = 2.0f;
  const draw::Rgba card = draw::palette(draw::Theme::Light).surface;
  const std::vector<Element> engine = read_elements(figure.svg);
  const std::string textless = filtered(figure.svg, [&](std::size_t i) { return engine[i].tag.name != "text"; });
  const Image window = required(compute::render_svg(figure.svg, draw::Theme::Light, scale), "a figure");
  const Image reference = required(compute::render_svg(textless, draw::Theme::Light, scale), "a figure");
  const std::size_t pixels = std::size_t{window->width} * window->height;
  const int width = static_cast<int>(window->width), height = static_cast<int>(window->height);
  stbi_write_png((base.string() + ".png").c_str(), width, height, 4, window->pixels.data(), width * 4);

  constexpr std::array<std::array<std::uint8_t, 3>, category_count> paint{
      {{230, 20, 20}, {20, 60, 230}, {245, 140, 0}, {0, 170, 60}}};
  std::vector<std::uint8_t> map(pixels * 4);
  for (std::size_t p = 0; p < pixels; ++p) {
    const Shown faded = shown_at(*reference, p, card);
    for (int k = 0; k < 3; ++k) map[p * 4 + k] = static_cast<std::uint8_t>(255 - (255 - faded[k]) / 3);
    map[p * 4 + 3] = 255;
  }
  const bool plot = has_plot_frame(engine);
  for (std::size_t c = 0; c < category_count; ++c) {
    const std::vector<bool> mask = category_mask(figure.svg, engine, static_cast<Category>(c), plot, scale, pixels);
    for (std::size_t p = 0; p < pixels; ++p)
      if (mask[p] && differ(*window, *reference, p, card))
        for (int k = 0; k < 3; ++k) map[p * 4 + k] = paint[c][k];
  }
  stbi_write_png((base.string() + ".hidden.png").c_str(), width, height, 4, map.data(), width * 4);
}

void write_inspections(const std::vector<CapabilityResult>& results, const std::string& directory, std::size_t most) {
  std::filesystem::create_directories(directory);
  std::vector<const FigureResult*> chosen;
  const std::vector<const FigureResult*> figures = all_figures(results);
  for (const Ranking& ranking : rankings())
    for (const FigureResult* figure : heaviest(figures, ranking.weight, most))
      if (std::find(chosen.begin(), chosen.end(), figure) == chosen.end()) chosen.push_back(figure);
  for (const FigureResult* figure : chosen) write_inspection(*figure, directory);
  std::printf("\n%zu figures written to %s\n", chosen.size(), directory.c_str());
}

// --check: every failing figure (at most a page of lines) and the curve total.
bool check(const Totals& totals, const std::vector<CapabilityResult>& results) {
  bool passed = true;
  std::size_t lines = 0;
  constexpr std::size_t most_lines = 60;
  std::printf("\ncheck\n");
  for (const FigureResult* figure : all_figures(results)) {
    const std::vector<std::string> failures = failures_of(*figure);
    if (failures.empty()) continue;
    passed = false;
    for (const std::string& failure : failures)
      if (lines++ < most_lines) std::printf("  %s: %s\n", figure->name().c_str(), failure.c_str());
  }
  if (lines > most_lines) std::printf("  ... %zu lines more\n", lines - most_lines);
  if (totals.units[0] > most_hidden_curve_units) {
    passed = false;
    std::printf("  curves hidden: %s units, more than %s\n", grouped(totals.units[0]).c_str(),
                grouped(most_hidden_curve_units).c_str());
  }
  if (totals.rasters_with_a_label_over_a_curve > most_rasters_with_a_label_over_a_curve) {
    passed = false;
    std::printf("  labels over a curve in %s rasters, more than %s\n",
                grouped(static_cast<double>(totals.rasters_with_a_label_over_a_curve)).c_str(),
                grouped(static_cast<double>(most_rasters_with_a_label_over_a_curve)).c_str());
    std::size_t listed = 0;
    for (const FigureResult* figure : all_figures(results))
      if (figure->rasters_with_a_label_over_a_curve() > 0 && listed++ < most_lines)
        std::printf("    %s: %lld rasters\n", figure->name().c_str(),
                    static_cast<long long>(figure->rasters_with_a_label_over_a_curve()));
  }
  if (totals.failures > 0) passed = false;
  std::printf("  %s\n", passed ? "passed" : "failed");
  return passed;
}

}  // namespace

int main(int argc, char** argv) try {
  const Options options = read_options(argc, argv);
  Run run;
  for (const auto& entry : data::model(0).caps) run.keys.push_back(entry.first);
  std::sort(run.keys.begin(), run.keys.end());
  if (options.only)
    std::erase_if(run.keys, [&](const std::string& key) { return key.find(*options.only) == std::string::npos; });
  if (options.limit && *options.limit < run.keys.size()) run.keys.resize(*options.limit);
  run.results.resize(run.keys.size());
  compute::init_svg_options();

  const auto start = std::chrono::steady_clock::now();
  run_pool(run, options.threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const Totals totals = add_up(run.results);
  print_summary(totals, seconds, options.threads);
  for (std::size_t i = 0; i < run.keys.size(); ++i)
    if (run.results[i].failure) std::printf("  %s: %s\n", run.keys[i].c_str(), run.results[i].failure->c_str());
  print_worst(run.results, options.worst);
  if (options.csv) write_csv(run.results, *options.csv);
  if (options.svg_dir) write_inspections(run.results, *options.svg_dir, options.worst);
  if (options.check) return check(totals, run.results) ? 0 : 1;
  return totals.failures > 0 ? 2 : 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "figure_legibility: %s\n", error.what());
  return 2;
}
