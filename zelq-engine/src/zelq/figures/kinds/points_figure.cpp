// Two-dimensional data in the plane at equal scales: the rows of an entered two-column
// matrix as points (coloured, with squares, stars and a separating line), or else
// two-entry vectors as arrows from the origin.
//
// Sections: reading the inputs; points mode (the data, the chart, the description);
// vectors mode.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/figures/draw/heat_map.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/model/coerce.hpp"

namespace figures {
namespace {

constexpr std::size_t min_points = 3;
constexpr std::size_t max_points = 400;
// Two-column matrices from other inputs become squares only with at most 20 rows; output matrices
// have no row limit.
constexpr std::size_t max_square_rows = 20;
// At most 5 arrows are drawn, counted after the unit and zero-vector filters.
constexpr std::size_t max_vectors = 5;
// The colour legend is shown only for 1 to 4 distinct labels. With more, dot colours repeat and no
// legend could tell them apart.
constexpr std::size_t max_legend_labels = 4;
// A weight below this draws no separating line along it.
constexpr double min_weight = 1e-300;
// A vector's label stands this far right of and above its end, left of it when it would
// leave the document there.
constexpr double vector_label_gap = 7;

// A vector that is `computed` comes from an output, otherwise from an entered input. This decides
// where its unit is looked up and which colour it is drawn in.
struct NamedVector {
  std::string name;
  double x = 0;
  double y = 0;
  bool computed = false;
};

struct PointSet {
  std::string name;
  std::vector<PlotPoint> points;
};

// Gives nothing when the input has no spec, its spec has no input, or coercion fails.
std::optional<py::ProcArg> coerced(const PlanContext& context, const lib::NamedInput& input) {
  const InputSpec* spec = find_spec(context.specs, input.name);
  if (spec == nullptr || !spec->input) return std::nullopt;
  auto arg = coerce::coerce_input(*spec->input, input.value);
  if (!arg.ok()) return std::nullopt;
  return std::move(arg).value();
}

// Takes the first two entries of each row; callers pass only rows of two columns.
std::vector<PlotPoint> rows_as_points(const std::vector<std::vector<double>>& rows) {
  std::vector<PlotPoint> points;
  for (const auto& row : rows) points.push_back({row[0], row[1]});
  return points;
}

struct ColourSource {
  std::string name;
  std::vector<std::string> labels;
};

// Looks first at outputs for an array with one number or string per point, then at inputs that
// coerce to a vector of that length. Numbers are turned into labels through sig4, so equal values
// share a colour.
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
      // A number that finite_number cannot take falls back to 0 for its label.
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

// ---------------------------------------------------------------------------------------
// Points mode: the data

// The class of each point's dot: one colour per distinct label, as first met.
struct DotColours {
  std::vector<std::string_view> classes;
  std::vector<std::string> distinct;
};

// Labels "a", "b", "a", "c" give distinct a, b, c and the classes dots[0], dots[1], dots[0],
// dots[2]; a fifth distinct label wraps back to dots[0].
DotColours dot_colours(const PointSet& matrix, const std::optional<ColourSource>& colours) {
  DotColours dots;
  for (std::size_t k = 0; k < matrix.points.size(); ++k) {
    std::string_view style = classes::dots[0];
    if (colours) {
      // The labels are as many as the points, because colour_source accepts only sources of that
      // length.
      const std::string& label = colours->labels[k];
      auto found = std::find(dots.distinct.begin(), dots.distinct.end(), label);
      if (found == dots.distinct.end()) {
        dots.distinct.push_back(label);
        found = dots.distinct.end() - 1;
      }
      style = classes::dots[(found - dots.distinct.begin()) % 4];
    }
    dots.classes.push_back(style);
  }
  return dots;
}

// The two-column matrices of the outputs, then those of the other inputs (small ones only).
std::vector<PointSet> square_sets(const PlanContext& context, const PointSet& matrix) {
  std::vector<PointSet> squares;
  for (const AnswerOutput& output : context.outputs) {
    std::optional<MatrixRows> rows = matrix_rows(output.value);
    if (rows && rows->front().size() == 2) squares.push_back({output.name, rows_as_points(*rows)});
  }
  for (const lib::NamedInput& input : context.inputs) {
    // The points matrix is excluded by name, so it is not drawn again as squares.
    if (input.name == matrix.name) continue;
    std::optional<py::ProcArg> arg = coerced(context, input);
    if (!arg || !arg->is_matrix()) continue;
    const py::FloatMatrix& rows = arg->as_matrix();
    if (rows.front().size() == 2 && rows.size() <= max_square_rows) {
      squares.push_back({input.name, rows_as_points(rows)});
    }
  }
  return squares;
}

// The separating line w·x + b = 0 of a weight vector "w" and an entered offset "b".
struct SeparatingLine {
  PlotPoint weights;
  double offset = 0;
};

// Needs an entered vector named exactly "w" and an input named "b" whose text parses as a
// quantity; the line's offset is the parsed number. With w = (1, 2) and b = −4, the line is x + 2y
// − 4 = 0.
std::optional<SeparatingLine> separating_line(const PlanContext& context,
                                              const std::vector<NamedVector>& vectors) {
  auto weights = std::find_if(vectors.begin(), vectors.end(),
                              [](const NamedVector& named) { return named.name == "w"; });
  auto offset_input = std::find_if(context.inputs.begin(), context.inputs.end(),
                                   [](const lib::NamedInput& input) { return input.name == "b"; });
  if (weights == vectors.end() || offset_input == context.inputs.end()) return std::nullopt;
  std::optional<std::string> text = input_text(offset_input->value);
  if (!text) return std::nullopt;
  auto offset = parse_quantity_text(*text);
  if (!offset) return std::nullopt;
  return SeparatingLine{PlotPoint{weights->x, weights->y}, offset->first};
}

// A line with a vertical weight crosses the frame from side to side; one without, but with
// a horizontal weight, stands upright; one with neither is not drawn.
enum class LineCourse { None, Across, Upright };

// With w = (1, 2), the y weight 2 gives Across; w = (3, 0) gives Upright; w = (0, 0) gives None.
LineCourse line_course(const std::optional<SeparatingLine>& line) {
  if (!line) return LineCourse::None;
  if (std::fabs(line->weights.y) > min_weight) return LineCourse::Across;
  if (std::fabs(line->weights.x) > min_weight) return LineCourse::Upright;
  return LineCourse::None;
}

struct PointsScene {
  const PointSet& matrix;
  std::optional<ColourSource> colours;
  DotColours dots;
  std::vector<PointSet> squares;
  std::optional<SeparatingLine> line;
  std::vector<NamedVector> stars;  // the entered vectors other than "w"
};

PointsScene points_scene(const PlanContext& context, const PointSet& matrix,
                         const std::vector<NamedVector>& vectors) {
  // The colours must exist before the dot classes can be assigned, so `dots` is filled after the
  // scene is built.
  PointsScene scene{matrix, colour_source(context, matrix.points.size()), {}, square_sets(context, matrix),
                    separating_line(context, vectors), {}};
  scene.dots = dot_colours(matrix, scene.colours);
  for (const NamedVector& named : vectors) {
    if (named.name != "w") scene.stars.push_back(named);
  }
  return scene;
}

// The plane fits the points, squares and stars but not the separating line, which the frame clip
// cuts off where it runs outside.
std::optional<PlaneAxes> points_plane(const PointsScene& scene) {
  std::vector<double> xs;
  std::vector<double> ys;
  auto take = [&](double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  };
  for (const PlotPoint& point : scene.matrix.points) take(point.x, point.y);
  for (const PointSet& set : scene.squares) {
    for (const PlotPoint& point : set.points) take(point.x, point.y);
  }
  for (const NamedVector& star : scene.stars) take(star.x, star.y);
  return equal_scale_fit(xs, ys);
}

// ---------------------------------------------------------------------------------------
// Points mode: the chart

void append_separating_line(std::string& body, const PlaneAxes& plane, const SeparatingLine& line,
                            LineCourse course) {
  const char* tmpl =
      "<line class=\"{}\" stroke-dasharray=\"6 4\" x1=\"{:.1}\" y1=\"{:.1}\" x2=\"{:.1}\" "
      "y2=\"{:.1}\"/>";
  auto [weights, offset] = line;
  if (course == LineCourse::Across) {
    // Across solves y = −(w.x·x + b) / w.y at the plane's left and right edges. With w = (1, 2), b
    // = −4 and x from 0 to 4, the line runs from y = 2 down to y = 0.
    double x1 = plane.x.min;
    double x2 = plane.x.max;
    append_element(body, tmpl,
                   {classes::lines[3], frame_x(plane.x, x1), frame_y(plane.y, -(weights.x * x1 + offset) / weights.y),
                    frame_x(plane.x, x2), frame_y(plane.y, -(weights.x * x2 + offset) / weights.y)});
  } else if (course == LineCourse::Upright) {
    // Upright stands at x = −b / w.x from the bottom to the top of the plane; with w = (2, 0) and
    // b = −6, that is x = 3.
    double x = -offset / weights.x;
    append_element(body, tmpl,
                   {classes::lines[3], frame_x(plane.x, x), frame_y(plane.y, plane.y.min), frame_x(plane.x, x),
                    frame_y(plane.y, plane.y.max)});
  }
}

void append_dots(std::string& body, const PlaneAxes& plane, const PointsScene& scene) {
  for (std::size_t k = 0; k < scene.matrix.points.size(); ++k) {
    const PlotPoint& point = scene.matrix.points[k];
    append_element(body, "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"5\"/>",
                   {scene.dots.classes[k], frame_x(plane.x, point.x), frame_y(plane.y, point.y)});
  }
}

void append_squares(std::string& body, const PlaneAxes& plane, const std::vector<PointSet>& squares) {
  for (const PointSet& set : squares) {
    for (const PlotPoint& point : set.points) {
      // The 12 × 12 square is shifted by 6 so that it is centred on the point.
      append_element(body, "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"12\" height=\"12\"/>",
                     {classes::outline, frame_x(plane.x, point.x) - 6, frame_y(plane.y, point.y) - 6});
    }
  }
}

void append_stars(std::string& body, const PlaneAxes& plane, const std::vector<NamedVector>& stars) {
  for (const NamedVector& star : stars) {
    double x = frame_x(plane.x, star.x);
    double y = frame_y(plane.y, star.y);
    // A five-pointed star drawn around the point's frame position, reaching 9 units above it and 6
    // below.
    append_element(body,
                   "<path class=\"{}\" d=\"M{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} "
                   "L{:.1},{:.1} Z\"/>",
                   {classes::marker, x, y - 9, x + 8, y + 6, x - 8, y - 3, x + 8, y - 3, x - 8, y + 6});
  }
}

void append_colour_legend(std::string& body, const PointsScene& scene) {
  const std::vector<std::string>& distinct = scene.dots.distinct;
  // Draws nothing without a colour source or when the labels would need a repeated colour.
  if (!scene.colours || distinct.empty() || distinct.size() > max_legend_labels) return;
  std::vector<LegendEntry> entries;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    entries.push_back({fill_figure_text(text::name_then_value, {scene.colours->name, distinct[i]}),
                       std::string(classes::dots[i])});
  }
  legend(body, entries);
}

std::string points_chart(const PlanContext& context, const PointsScene& scene, const PlaneAxes& plane) {
  std::string body;
  draw_axes(body, plane.x, plane.y, text::first_column_axis, text::second_column_axis, context.summary);
  // The clip group holds the line and markers inside the frame; it is closed before the legend so
  // that the legend is not clipped.
  open_frame_clip(body);
  // Drawn in this order so that dots lie over the line and squares and stars lie over the dots.
  if (scene.line) append_separating_line(body, plane, *scene.line, line_course(scene.line));
  append_dots(body, plane, scene);
  append_squares(body, plane, scene.squares);
  append_stars(body, plane, scene.stars);
  body += "</g>";
  append_colour_legend(body, scene);
  return body;
}

// ---------------------------------------------------------------------------------------
// Points mode: the description

std::string points_description(const PointsScene& scene) {
  std::string description =
      fill_figure_text(text::points_description, {scene.matrix.points.size(), scene.matrix.name});
  if (scene.colours) description += fill_figure_text(text::points_coloured, {scene.colours->name});
  description += ".";
  for (const PointSet& set : scene.squares) {
    description += fill_figure_text(text::points_squares, {set.name, set.points.size()});
  }
  for (const NamedVector& star : scene.stars) {
    description += fill_figure_text(text::points_star, {star.name, sig4(star.x), sig4(star.y)});
  }
  // The line is described only when it is actually drawn.
  if (line_course(scene.line) != LineCourse::None) description += text::separating_line;
  return description;
}

std::optional<FigureBody> points_mode(const PlanContext& context, const PointSet& matrix,
                                      const std::vector<NamedVector>& vectors) {
  PointsScene scene = points_scene(context, matrix, vectors);
  std::optional<PlaneAxes> plane = points_plane(scene);
  if (!plane) return std::nullopt;
  return FigureBody{fill_figure_text(text::points_title, {matrix.name}),
                    points_chart(context, scene, *plane), points_description(scene)};
}

// ---------------------------------------------------------------------------------------
// Vectors mode

std::string unit_of_vector(const PlanContext& context, const NamedVector& named) {
  // A computed vector takes its output's unit, an entered one its spec's unit; an empty unit
  // stands for a missing one.
  if (named.computed) {
    const AnswerOutput* output = find_output(context.outputs, named.name);
    return output ? output->unit : std::string();
  }
  const InputSpec* spec = find_spec(context.specs, named.name);
  return spec ? spec->unit : std::string();
}

void add_computed_vectors(const PlanContext& context, std::vector<NamedVector>& vectors) {
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_array()) continue;
    const json::Array& items = output.value.as_array();
    // Only arrays of exactly two numbers become computed vectors; empty arrays and those
    // json_numbers rejects are skipped.
    if (items.empty() || items.size() > max_points) continue;
    std::optional<std::vector<double>> numbers = json_numbers(items);
    if (numbers && numbers->size() == 2) vectors.push_back({output.name, (*numbers)[0], (*numbers)[1], true});
  }
}

// Only vectors of the first computed vector's unit share the plane.
void keep_one_unit(const PlanContext& context, std::vector<NamedVector>& vectors) {
  auto first_computed = std::find_if(vectors.begin(), vectors.end(),
                                     [](const NamedVector& named) { return named.computed; });
  // With no computed vector, nothing is filtered here, and vectors_mode then draws nothing.
  if (first_computed == vectors.end()) return;
  std::string unit = unit_of_vector(context, *first_computed);
  // Drops every vector, entered or computed, whose unit differs from the first computed one's.
  std::erase_if(vectors, [&](const NamedVector& named) { return unit_of_vector(context, named) != unit; });
}

// Takes the zero vectors out, which have no direction to draw, and gives their names.
std::vector<std::string> take_zero_vectors(std::vector<NamedVector>& vectors) {
  std::vector<std::string> zero;
  for (const NamedVector& named : vectors) {
    if (named.x == 0 && named.y == 0) zero.push_back(named.name);
  }
  // Zero vectors are left out of the plane and the chart but named in the description.
  std::erase_if(vectors, [](const NamedVector& named) { return named.x == 0 && named.y == 0; });
  return zero;
}

std::optional<PlaneAxes> vectors_plane(const std::vector<NamedVector>& vectors) {
  // The origin is included so that every arrow's start lies in the plane.
  std::vector<double> xs = {0};
  std::vector<double> ys = {0};
  for (const NamedVector& named : vectors) {
    xs.push_back(named.x);
    ys.push_back(named.y);
  }
  return equal_scale_fit(xs, ys);
}

std::string vectors_chart(const PlanContext& context, const std::vector<NamedVector>& vectors,
                          const PlaneAxes& plane) {
  std::string body;
  draw_axes(body, plane.x, plane.y, text::first_entry_axis, text::second_entry_axis, context.summary);
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const NamedVector& named = vectors[i];
    double origin_x = frame_x(plane.x, 0);
    double origin_y = frame_y(plane.y, 0);
    double x = frame_x(plane.x, named.x);
    double y = frame_y(plane.y, named.y);
    std::string label = fill_figure_text(text::point_label, {named.name, sig4(named.x), sig4(named.y)});
    // The label is clipped to as many characters as fit across the document between its two edge
    // gaps.
    label = clip_text(label, chars_within(document_width - 2 * edge_gap, small_font_size));
    double label_x = beside_point_x(x, vector_label_gap, text_width(label, small_font_size));
    append_element(body,
                   "<line class=\"{}\" x1=\"{:.1}\" y1=\"{:.1}\" x2=\"{:.1}\" y2=\"{:.1}\"/><circle "
                   "class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"4.5\"/><text class=\"{}\" "
                   "x=\"{:.1}\" y=\"{:.1}\">{}</text>",
                   {named.computed ? classes::lines[i % 3] : classes::lines[3], origin_x, origin_y, x, y,
                    named.computed ? classes::dots[i % 3] : classes::dots[3], x, y, classes::bar_text, label_x,
                    y - vector_label_gap, xml_escape(label)});
  }
  return body;
}

std::string vectors_description(const std::vector<NamedVector>& vectors, const std::vector<std::string>& zero) {
  std::vector<std::string> listed;
  for (const NamedVector& named : vectors) {
    listed.push_back(fill_figure_text(text::equals_point, {named.name, sig4(named.x), sig4(named.y)}));
  }
  std::string description = fill_figure_text(text::vectors_description, {msg::joined(listed, ", ")});
  if (!zero.empty()) description += fill_figure_text(text::zero_vectors, {msg::joined(zero, ", ")});
  return description;
}

std::optional<FigureBody> vectors_mode(const PlanContext& context, std::vector<NamedVector> vectors) {
  add_computed_vectors(context, vectors);
  keep_one_unit(context, vectors);
  std::vector<std::string> zero = take_zero_vectors(vectors);
  // Draws only when at least two vectors are left and at least one of them is computed, so entered
  // vectors alone never make a figure.
  if (vectors.size() < 2 ||
      std::none_of(vectors.begin(), vectors.end(), [](const NamedVector& named) { return named.computed; })) {
    return std::nullopt;
  }
  // Keeps the first five, with entered vectors ahead of computed ones, since the computed ones
  // were appended after them.
  if (vectors.size() > max_vectors) vectors.resize(max_vectors);
  std::optional<PlaneAxes> plane = vectors_plane(vectors);
  if (!plane) return std::nullopt;
  return FigureBody{std::string(text::vectors_title), vectors_chart(context, vectors, *plane),
                    vectors_description(vectors, zero)};
}

}  // namespace

std::optional<FigureBody> points_figure(const PlanContext& context) {
  std::optional<PointSet> matrix;
  std::vector<NamedVector> vectors;
  // Without inputs or specs no matrix is found, but vectors mode can still draw from computed
  // vectors alone.
  if (!context.inputs.empty() && !context.specs.empty()) {
    for (const lib::NamedInput& input : context.inputs) {
      std::optional<py::ProcArg> arg = coerced(context, input);
      if (!arg) continue;
      if (arg->is_matrix()) {
        const py::FloatMatrix& rows = arg->as_matrix();
        // The first two-column matrix with 3 to 400 rows becomes the point set. Later ones can
        // still appear as squares if they have at most 20 rows.
        if (!matrix && rows.front().size() == 2 && rows.size() >= min_points && rows.size() <= max_points) {
          matrix = PointSet{input.name, rows_as_points(rows)};
        }
      } else if (arg->is_vector() && arg->as_vector().size() == 2) {
        vectors.push_back({input.name, arg->as_vector()[0], arg->as_vector()[1], false});
      }
    }
    for (const lib::NamedInput& input : context.inputs) {
      const InputSpec* spec = find_spec(context.specs, input.name);
      // Any "edges" input stops this figure, even after a matrix or vectors were found.
      if (spec != nullptr && spec->type == pack::InputType::Edges) return std::nullopt;
    }
  }
  // In points mode only the entered vectors are used: "w" gives the separating line and the rest
  // become stars.
  if (matrix) return points_mode(context, *matrix, vectors);
  return vectors_mode(context, std::move(vectors));
}

}  // namespace figures
