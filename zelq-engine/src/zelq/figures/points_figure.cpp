// Two-dimensional data in the plane at equal scales: the rows of an entered two-column
// matrix as points (coloured, with squares, stars and a separating line), or else
// two-entry vectors as arrows from the origin.
//
// Sections: reading the inputs; points mode; vectors mode.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/platform/msg.hpp"
#include "zelq/figures/heat_map.hpp"
#include "zelq/figures/kinds.hpp"
#include "zelq/figures/plot.hpp"
#include "zelq/figures/rewrite.hpp"
#include "zelq/figures/svg_text.hpp"
#include "zelq/model/coerce.hpp"

namespace figures {
namespace {

// Points mode needs an entered matrix of 3 to 400 two-column rows. Entered square sets may have at
// most 20 rows, at most five vectors are drawn, and the legend appears only for up to four colour
// groups.
constexpr std::size_t kLeastPoints = 3;
constexpr std::size_t kMostPoints = 400;
constexpr std::size_t kMostSquareRows = 20;
constexpr std::size_t kMostVectors = 5;
constexpr std::size_t kMostLegendLabels = 4;

// There are four dot colours; a fifth colour group reuses the first colour.
const char* kDotClasses[] = {"zelqp-d", "zelqp-d2", "zelqp-d3", "zelqp-d4"};

struct NamedVector {
  std::string name;
  double x = 0;
  double y = 0;
  // computed is true for a vector read from an answer output and false for one entered as an
  // input.
  bool computed = false;
};

struct PointSet {
  std::string name;
  std::vector<PlotPoint> points;
};

// Coerces an input through its spec. Nothing is returned when the input has no spec, the spec has
// no input definition, or coercion fails.
std::optional<py::ProcArg> coerced(const PlanContext& context, const lib::NamedInput& input) {
  const InputSpec* spec = find_spec(context.specs, input.name);
  if (spec == nullptr || !spec->input) return std::nullopt;
  auto arg = coerce::coerce_input(*spec->input, input.value);
  if (!arg.ok()) return std::nullopt;
  return std::move(arg).value();
}

// Reads entries 0 and 1 of each row as x and y.
std::vector<PlotPoint> rows_as_points(const std::vector<std::vector<double>>& rows) {
  std::vector<PlotPoint> points;
  for (const auto& row : rows) points.push_back({row[0], row[1]});
  return points;
}

struct Plane {
  Axis x;
  Axis y;
  // Maps data onto the plot rectangle, x from 96 to 504 and y from 278 up to 44, with y flipped.
  // With x.min = 0 and x.max = 10, the value 5 lands at 96 + 204 = 300.
  double px(double v) const { return 96 + 408 * (v - x.min) / (x.max - x.min); }
  double py(double v) const { return 278 - 234 * (v - y.min) / (y.max - y.min); }
};

std::optional<Plane> fit(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::optional<PlaneAxes> axes = equal_scale_fit(xs, ys);
  if (!axes) return std::nullopt;
  return Plane{axes->x, axes->y};
}

struct ColourSource {
  std::string name;
  std::vector<std::string> labels;
};

// Colours come first from an output array with one number or string per row, with numbers written
// to four significant figures. Failing that, they come from an entered vector of the same length.
std::optional<ColourSource> colour_source(const PlanContext& context, std::size_t rows) {
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_array() || output.value.as_array().size() != rows) continue;
    const json::Array& items = output.value.as_array();
    if (!std::all_of(items.begin(), items.end(),
                     [](const json::Value& v) { return v.is_number() || v.is_string(); })) {
      continue;
    }
    ColourSource source{output.name, {}};
    for (const json::Value& item : items) {
      source.labels.push_back(item.is_string() ? item.as_string() : sig4(finite_number(item).value_or(0)));
    }
    return source;
  }
  for (const lib::NamedInput& input : context.inputs) {
    std::optional<py::ProcArg> arg = coerced(context, input);
    if (!arg || !arg->is_vector() || arg->as_vector().size() != rows) continue;
    ColourSource source{input.name, {}};
    for (double v : arg->as_vector()) source.labels.push_back(sig4(v));
    return source;
  }
  return std::nullopt;
}

std::optional<FigureBody> points_mode(const PlanContext& context, const PointSet& matrix,
                                      const std::vector<NamedVector>& vectors) {
  std::optional<ColourSource> colours = colour_source(context, matrix.points.size());
  std::vector<PointSet> squares;
  // Every two-column matrix output becomes a square set, while entered matrices other than the
  // points must also have at most 20 rows.
  for (const AnswerOutput& output : context.outputs) {
    std::optional<MatrixRows> rows = matrix_rows(output.value);
    if (rows && rows->front().size() == 2) squares.push_back({output.name, rows_as_points(*rows)});
  }
  for (const lib::NamedInput& input : context.inputs) {
    if (input.name == matrix.name) continue;
    std::optional<py::ProcArg> arg = coerced(context, input);
    if (!arg || !arg->is_matrix()) continue;
    const py::FloatMatrix& rows = arg->as_matrix();
    if (rows.front().size() == 2 && rows.size() <= kMostSquareRows) {
      squares.push_back({input.name, rows_as_points(rows)});
    }
  }
  // The separating line w·x + b = 0 of a weight vector "w" and an entered offset "b".
  std::optional<std::pair<PlotPoint, double>> line;
  // The line needs both a vector named "w" and an input named "b" that reads as a quantity; any
  // unit on b is ignored.
  auto w = std::find_if(vectors.begin(), vectors.end(), [](const NamedVector& v) { return v.name == "w"; });
  auto b = std::find_if(context.inputs.begin(), context.inputs.end(),
                        [](const lib::NamedInput& input) { return input.name == "b"; });
  if (w != vectors.end() && b != context.inputs.end()) {
    if (std::optional<std::string> text = input_text(b->value)) {
      if (auto offset = parse_quantity_text(*text)) line = std::pair{PlotPoint{w->x, w->y}, offset->first};
    }
  }
  std::vector<NamedVector> stars;
  // The weight vector is drawn as the line, not as a star; every other two-entry vector becomes a
  // star.
  for (const NamedVector& v : vectors) {
    if (v.name != "w") stars.push_back(v);
  }

  // The fit covers points, squares and stars so every mark is in range; the line is not part of
  // the fit and is cut by the clip instead.
  std::vector<double> xs;
  std::vector<double> ys;
  auto take = [&](double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  };
  for (const PlotPoint& p : matrix.points) take(p.x, p.y);
  for (const PointSet& set : squares) {
    for (const PlotPoint& p : set.points) take(p.x, p.y);
  }
  for (const NamedVector& star : stars) take(star.x, star.y);
  std::optional<Plane> plane = fit(xs, ys);
  if (!plane) return std::nullopt;

  std::string body;
  draw_axes(body, plane->x, plane->y, "First column", "Second column", context.summary);
  // The clip rectangle is exactly the area Plane maps onto, so marks and line ends outside the
  // axes are cut off.
  append_element(body,
                 "<clipPath id=\"CLIPID\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>"
                 "</clipPath><g clip-path=\"url(#CLIPID)\">",
                 {96, 44, 408, 234});
  bool line_drawn = false;
  if (line) {
    auto [weights, offset] = *line;
    const char* tmpl =
        "<line class=\"zelqp-c4\" stroke-dasharray=\"6 4\" x1=\"{:.1}\" y1=\"{:.1}\" x2=\"{:.1}\" "
        "y2=\"{:.1}\"/>";
    // When w.y is not near zero, y = -(w.x·x + b)/w.y is evaluated at both ends of the x axis.
    // With w = (1, 2) and b = -4 this gives (0, 2) and (4, 0). Otherwise the line is vertical at x
    // = -b/w.x, and with both weights near zero it is not drawn.
    if (std::fabs(weights.y) > 1e-300) {
      double x1 = plane->x.min;
      double x2 = plane->x.max;
      append_element(body, tmpl,
                     {plane->px(x1), plane->py(-(weights.x * x1 + offset) / weights.y), plane->px(x2),
                      plane->py(-(weights.x * x2 + offset) / weights.y)});
      line_drawn = true;
    } else if (std::fabs(weights.x) > 1e-300) {
      double x = -offset / weights.x;
      append_element(body, tmpl,
                     {plane->px(x), plane->py(plane->y.min), plane->px(x), plane->py(plane->y.max)});
      line_drawn = true;
    }
  }
  std::vector<std::string> distinct;
  // Colour groups are numbered by first appearance, so the first distinct label gets zelqp-d and
  // the second zelqp-d2.
  for (std::size_t k = 0; k < matrix.points.size(); ++k) {
    const char* style = "zelqp-d";
    if (colours) {
      const std::string& label = colours->labels[k];
      auto found = std::find(distinct.begin(), distinct.end(), label);
      if (found == distinct.end()) {
        distinct.push_back(label);
        found = distinct.end() - 1;
      }
      style = kDotClasses[(found - distinct.begin()) % 4];
    }
    append_element(body, "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"5\"/>",
                   {style, plane->px(matrix.points[k].x), plane->py(matrix.points[k].y)});
  }
  for (const PointSet& set : squares) {
    for (const PlotPoint& p : set.points) {
      // Each square is 12 by 12 pixels; shifting by 6 centres it on the point.
      append_element(body, "<rect class=\"zelqp-k\" x=\"{:.1}\" y=\"{:.1}\" width=\"12\" height=\"12\"/>",
                     {plane->px(p.x) - 6, plane->py(p.y) - 6});
    }
  }
  for (const NamedVector& star : stars) {
    double px = plane->px(star.x);
    double py = plane->py(star.y);
    append_element(body,
                   "<path class=\"zelqp-m\" d=\"M{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} "
                   "L{:.1},{:.1} Z\"/>",
                   {px, py - 9, px + 8, py + 6, px - 8, py - 3, px + 8, py - 3, px - 8, py + 6});
  }
  body += "</g>";
  // With more than four groups the colours repeat, so the legend is left out rather than shown
  // ambiguously.
  if (colours && !distinct.empty() && distinct.size() <= kMostLegendLabels) {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
      entries.push_back({fill_template("{} {}", {colours->name, distinct[i]}), kDotClasses[i]});
    }
    legend(body, entries);
  }

  std::string description = fill_template("The {} rows of {} as points (first column across, second up)",
                                           {matrix.points.size(), matrix.name});
  if (colours) description += fill_template(", coloured by {}", {colours->name});
  description += ".";
  for (const PointSet& set : squares) {
    description += fill_template(" Squares: {} ({} points).", {set.name, set.points.size()});
  }
  for (const NamedVector& star : stars) {
    description += fill_template(" Star: {} = ({}, {}).", {star.name, sig4(star.x), sig4(star.y)});
  }
  if (line_drawn) description += " Line: where w.x + b = 0.";
  return FigureBody{fill_template("The points of {} in the plane", {matrix.name}), std::move(body),
                    std::move(description)};
}

// The unit comes from the output for a computed vector and from the input spec otherwise; it is ""
// when neither is found.
std::string unit_of_vector(const PlanContext& context, const NamedVector& v) {
  if (v.computed) {
    const AnswerOutput* output = find_output(context.outputs, v.name);
    return output ? output->unit : std::string();
  }
  const InputSpec* spec = find_spec(context.specs, v.name);
  return spec ? spec->unit : std::string();
}

std::optional<FigureBody> vectors_mode(const PlanContext& context, std::vector<NamedVector> vectors) {
  // Answer arrays of exactly two numbers join the vectors as computed ones, after the entered
  // vectors.
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_array()) continue;
    const json::Array& items = output.value.as_array();
    if (items.empty() || items.size() > kMostPoints) continue;
    std::optional<std::vector<double>> numbers = json_numbers(items);
    if (numbers && numbers->size() == 2) vectors.push_back({output.name, (*numbers)[0], (*numbers)[1], true});
  }
  auto first_computed = std::find_if(vectors.begin(), vectors.end(),
                                     [](const NamedVector& v) { return v.computed; });
  // Only vectors in the first computed vector's unit are kept, so one plane never mixes units; the
  // first computed vector always survives.
  if (first_computed != vectors.end()) {
    std::string unit = unit_of_vector(context, *first_computed);
    std::erase_if(vectors, [&](const NamedVector& v) { return unit_of_vector(context, v) != unit; });
  }
  // Zero vectors are noted for the description before they are removed, since an arrow to the
  // origin has no direction.
  std::vector<std::string> zero;
  for (const NamedVector& v : vectors) {
    if (v.x == 0 && v.y == 0) zero.push_back(v.name);
  }
  std::erase_if(vectors, [](const NamedVector& v) { return v.x == 0 && v.y == 0; });
  // At least two nonzero vectors are needed, and one of them must be computed, or there is no
  // figure.
  if (vectors.size() < 2 ||
      std::none_of(vectors.begin(), vectors.end(), [](const NamedVector& v) { return v.computed; })) {
    return std::nullopt;
  }
  // The first five are kept, in list order, with entered vectors ahead of computed ones.
  if (vectors.size() > kMostVectors) vectors.resize(kMostVectors);

  // The origin is included in the fit so every arrow's start lies inside the axes.
  std::vector<double> xs = {0};
  std::vector<double> ys = {0};
  for (const NamedVector& v : vectors) {
    xs.push_back(v.x);
    ys.push_back(v.y);
  }
  std::optional<Plane> plane = fit(xs, ys);
  if (!plane) return std::nullopt;

  std::string body;
  draw_axes(body, plane->x, plane->y, "First entry", "Second entry", context.summary);
  static constexpr const char* kComputedLines[] = {"zelqp-c", "zelqp-c2", "zelqp-c3"};
  static constexpr const char* kComputedDots[] = {"zelqp-d", "zelqp-d2", "zelqp-d3"};
  std::vector<std::string> listed;
  // Computed vectors cycle through three bold styles by index, while entered ones all use the c4
  // and d4 styles. Each label sits 7 pixels right of and above the tip.
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const NamedVector& v = vectors[i];
    double ox = plane->px(0);
    double oy = plane->py(0);
    double px = plane->px(v.x);
    double py = plane->py(v.y);
    std::string label = xml_escape(fill_template("{} ({}, {})", {v.name, sig4(v.x), sig4(v.y)}));
    append_element(body,
                   "<line class=\"{}\" x1=\"{:.1}\" y1=\"{:.1}\" x2=\"{:.1}\" y2=\"{:.1}\"/><circle "
                   "class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"4.5\"/><text class=\"zelqp-bt\" "
                   "x=\"{:.1}\" y=\"{:.1}\">{}</text>",
                   {v.computed ? kComputedLines[i % 3] : "zelqp-c4", ox, oy, px, py,
                    v.computed ? kComputedDots[i % 3] : "zelqp-d4", px, py, px + 7, py - 7, label});
    listed.push_back(fill_template("{} = ({}, {})", {v.name, sig4(v.x), sig4(v.y)}));
  }
  std::string description =
      fill_template("Each vector drawn from the origin: {} (answers drawn bold).", {msg::joined(listed, ", ")});
  if (!zero.empty()) description += fill_template(" Zero (not drawn): {}.", {msg::joined(zero, ", ")});
  return FigureBody{"The vectors in the plane", std::move(body), std::move(description)};
}

}  // namespace

std::optional<FigureBody> points_figure(const PlanContext& context) {
  std::optional<PointSet> matrix;
  std::vector<NamedVector> vectors;
  // Without inputs or specs no input is read, and the call falls through to vectors mode using
  // only the answer's arrays.
  if (!context.inputs.empty() && !context.specs.empty()) {
    for (const lib::NamedInput& input : context.inputs) {
      std::optional<py::ProcArg> arg = coerced(context, input);
      if (!arg) continue;
      if (arg->is_matrix()) {
        const py::FloatMatrix& rows = arg->as_matrix();
        // Only the first matrix of two columns and 3 to 400 rows becomes the points; two-entry
        // vectors are collected for stars or arrows.
        if (!matrix && rows.front().size() == 2 && rows.size() >= kLeastPoints && rows.size() <= kMostPoints) {
          matrix = PointSet{input.name, rows_as_points(rows)};
        }
      } else if (arg->is_vector() && arg->as_vector().size() == 2) {
        vectors.push_back({input.name, arg->as_vector()[0], arg->as_vector()[1], false});
      }
    }
    // Any input of edges type means the data is a graph, so no plane figure is made in either
    // mode.
    for (const lib::NamedInput& input : context.inputs) {
      const InputSpec* spec = find_spec(context.specs, input.name);
      if (spec != nullptr && spec->type == pack::InputType::edges) return std::nullopt;
    }
  }
  // An entered point matrix takes precedence; vectors mode is used only without one.
  if (matrix) return points_mode(context, *matrix, vectors);
  return vectors_mode(context, std::move(vectors));
}

}  // namespace figures
