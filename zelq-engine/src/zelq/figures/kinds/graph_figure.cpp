// A network drawn from an entered or computed edge list.
//
// Sections: finding the edges; placing the nodes; nodes named by the answer and by the
// inputs; the data; the chart; the description.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/model/coerce.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/math.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// Builds an SVG network figure from an edge list. find_edges takes the edges from the first
// coercible edges input, or else from outputs whose names contain "edge". node_names orders the
// nodes by first mention, and the nodes are placed either at rows of a two-column matrix input
// fitted to the frame or on an ellipse. node_marks fills the nodes the answer names, rings the
// nodes the other inputs name, and may attach one answer value to each node. graph_chart draws
// from these, and graph_title and graph_description word the same choices; graph_figure gives
// nothing when any step fails or a cap is passed.
constexpr std::size_t max_edges = 60;
constexpr std::size_t max_nodes = 32;
constexpr std::size_t max_weighted_edges = 30;
constexpr std::size_t max_naming_items = 64;
constexpr std::size_t large_node_count = 16;

// Without coordinates the nodes stand on an ellipse about the middle of the frame, the
// first at the top and the others clockwise.
constexpr double circle_centre_y = 165;
constexpr double circle_radius_x = 136.25;
constexpr double circle_radius_y = 109;

// Node discs shrink when the nodes are many; a ring stands a little outside its disc.
constexpr double node_radius = 13;
// Used instead of node_radius once there are more than large_node_count nodes, so a network of 17
// nodes gets discs of radius 9.
constexpr double small_node_radius = 9;
constexpr double ring_gap = 5;
// Node labels are cut to this many characters by clip_text before they are written inside the
// disc.
constexpr std::size_t max_node_label_chars = 4;

// name is the input or output the edges came from; from_input chooses between the two title
// wordings in graph_title.
struct Graph {
  py::EdgeList edges;
  std::string name;
  bool from_input = false;
};

struct Point {
  double x = 0;
  double y = 0;
};

// A linear scan; the lists it searches are built from at most max_nodes nodes or max_naming_items
// items, so repeated scans stay small.
bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Gives a value only when the input has a spec of the wanted type with an input description and
// coercion succeeds; every failure is folded into nothing, so callers simply skip that input.
std::optional<py::ProcArg> coerced(const PlanContext& context, const lib::NamedInput& input,
                                   pack::InputType type) {
  const InputSpec* spec = find_spec(context.specs, input.name);
  if (spec == nullptr || spec->type != type || !spec->input) return std::nullopt;
  auto arg = coerce::coerce_input(*spec->input, input.value);
  if (!arg.ok()) return std::nullopt;
  return std::move(arg).value();
}

// The text of an edge end: a string's text, any other value's compact JSON text.
std::string node_text(const json::Value& item) {
  // Edges read from outputs may name nodes by numbers or other values, so every end is turned into
  // text that node_names, the marks and the labels can all compare.
  return item.is_string() ? item.as_string() : json::write(item);
}

// Edges from the first "edges" input that coerces; an empty list leaves them to the
// outputs. Nothing when an output's element is not an edge: the figure is abandoned.
std::optional<Graph> find_edges(const PlanContext& context) {
  // Only the first input that coerces to edges counts: a non-empty list is returned at once, while
  // an empty one breaks out, so later edge inputs are never tried and the outputs decide.
  for (const lib::NamedInput& input : context.inputs) {
    std::optional<py::ProcArg> arg = coerced(context, input, pack::InputType::Edges);
    if (!arg || !arg->is_edges()) continue;
    if (!arg->as_edges().empty()) return Graph{arg->as_edges(), input.name, true};
    break;
  }
  Graph graph;
  for (const AnswerOutput& output : context.outputs) {
    // Every matching output appends to the same Graph, so graph.name ends as the last such
    // output's name, and the total may pass max_edges, in which case graph_figure refuses it.
    if (output.name.find("edge") == std::string::npos || !output.value.is_array()) continue;
    const json::Array& elements = output.value.as_array();
    // At most max_edges elements are read from each output, so 100 pairs contribute 60; items
    // after the first two in an element are ignored, and weights are never taken from outputs.
    for (std::size_t i = 0; i < std::min(elements.size(), max_edges); ++i) {
      const json::Value& element = elements[i];
      // One malformed element abandons the whole figure rather than being skipped.
      if (!element.is_array() || element.as_array().size() < 2) return std::nullopt;
      graph.edges.push_back(
          {node_text(element.as_array()[0]), node_text(element.as_array()[1]), std::nullopt});
    }
    graph.name = output.name;
  }
  // May be an empty Graph when no output matched; graph_figure treats empty edges as no figure.
  return graph;
}

// A node name as a row number: decimal digits with one optional leading "+".
std::optional<std::uint64_t> row_number(std::string_view name) {
  // "+7" reads as 7, while "", "+", "-1", "1.0" and " 7" give nothing.
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : name) {
    if (!ascii::is_digit(c)) return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit stays within 64 bits exactly when value <= (UINT64_MAX - digit) / 10, so
    // the largest 20-digit value is accepted and one more is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Coordinates from the last matrix input of two columns that every node names a row of.
std::optional<std::vector<Point>> given_coordinates(const PlanContext& context,
                                                    const std::vector<std::string>& nodes) {
  // Every qualifying matrix overwrites found, which is why the last one wins.
  std::optional<std::vector<Point>> found;
  for (const lib::NamedInput& input : context.inputs) {
    std::optional<py::ProcArg> arg = coerced(context, input, pack::InputType::Matrix);
    if (!arg || !arg->is_matrix()) continue;
    const py::FloatMatrix& rows = arg->as_matrix();
    // The two-column test looks at the first row only; rows are indexed from zero by row_number.
    if (rows.empty() || rows.front().size() != 2) continue;
    std::vector<Point> points;
    for (const std::string& node : nodes) {
      std::optional<std::uint64_t> row = row_number(node);
      // A node that is not a row number, or whose row is past the end, stops the loop, and the
      // short result fails the size test below: nodes "0", "1", "5" against 3 rows give 2 points,
      // so that matrix is skipped.
      if (!row || *row >= rows.size()) break;
      points.push_back({rows[*row][0], rows[*row][1]});
    }
    if (points.size() == nodes.size()) found = std::move(points);
  }
  return found;
}

// Maps each point linearly from the fitted axis ranges into the frame: x at axes->x.min lands on
// frame_left, and y is flipped so that axes->y.max lands at frame_bottom - frame_height. Gives
// nothing when equal_scale_fit gives no axes.
std::optional<std::vector<Point>> fitted(const std::vector<Point>& given) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (const Point& p : given) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  std::optional<PlaneAxes> axes = equal_scale_fit(xs, ys);
  if (!axes) return std::nullopt;
  std::vector<Point> out;
  for (const Point& p : given) {
    out.push_back({(p.x - axes->x.min) / (axes->x.max - axes->x.min) * frame_width + frame_left,
                   frame_bottom - (p.y - axes->y.min) / (axes->y.max - axes->y.min) * frame_height});
  }
  return out;
}

std::vector<Point> on_circle(std::size_t count) {
  std::vector<Point> out;
  for (std::size_t i = 0; i < count; ++i) {
    // Subtracting pi/2 puts index 0 at the top; with four nodes the angles are -90, 0, 90 and 180
    // degrees, giving top, right, bottom and left, because SVG y grows downward.
    double angle = 2 * pymath::pi * static_cast<double>(i) / static_cast<double>(count) - pymath::pi / 2;
    out.push_back({frame_centre_x + circle_radius_x * std::cos(angle),
                   circle_centre_y + circle_radius_y * std::sin(angle)});
  }
  return out;
}

// A naming item: a string's text, or a whole JSON number in the 64-bit range.
std::optional<std::string> item_name(const json::Value& item) {
  if (item.is_string()) return item.as_string();
  if (item.is_number()) {
    // Whole numbers are turned into decimal text so that an answer of 3 can match a node named
    // "3".
    if (std::optional<std::int64_t> n = item.to_int64()) return std::to_string(*n);
  }
  return std::nullopt;
}

// A substring test, and case-sensitive, so "node_count" also qualifies; it is consulted only for
// single string or number outputs.
bool names_a_node_word(std::string_view name) {
  for (const char* word : {"best", "most", "node", "nearest", "farthest"}) {
    if (name.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// name is the output the values came from; texts[i] belongs to nodes[i].
struct NodeValues {
  std::string name;
  std::vector<std::string> texts;
};

// Array outputs either become per-node values or fill nodes, and scalar outputs fill one node.
// Values come from the first array with exactly one finite number per node whose items are not all
// node names, formatted to 3 significant figures. Filling needs every item to name a node and
// fewer items than nodes.
void read_answer_names(const PlanContext& context, const std::vector<std::string>& nodes,
                       std::vector<std::string>& filled, std::optional<NodeValues>& values) {
  for (const AnswerOutput& output : context.outputs) {
    const json::Value& value = output.value;
    if (value.is_array()) {
      const json::Array& items = value.as_array();
      // Empty arrays and arrays of more than max_naming_items items are passed over.
      if (items.empty() || items.size() > max_naming_items) continue;
      std::vector<std::optional<std::string>> names;
      for (const json::Value& item : items) names.push_back(item_name(item));
      bool all_nodes = std::all_of(names.begin(), names.end(), [&](const auto& name) {
        return name && contains(nodes, *name);
      });
      // The !all_nodes test keeps a reordering of numbered nodes from being read as values: with
      // nodes "0", "1", "2", the output [2, 0, 1] names nodes and is not treated as numbers.
      if (!values && items.size() == nodes.size() && !all_nodes &&
          std::all_of(items.begin(), items.end(),
                      [](const json::Value& item) { return finite_number(item).has_value(); })) {
        NodeValues read{output.name, {}};
        for (const json::Value& item : items) {
          read.texts.push_back(num::format_sig(*finite_number(item), 3));
        }
        values = std::move(read);
      } else if (all_nodes && items.size() < nodes.size()) {
        for (const auto& name : names) {
          if (!contains(filled, *name)) filled.push_back(*name);
        }
      }
      continue;
    }
    std::optional<std::string> text = value.is_string() || value.is_number() ? item_name(value)
                                                                              : std::nullopt;
    if (text && contains(nodes, *text) && names_a_node_word(output.name)) filled.push_back(*text);
  }
}

// Rings nodes named by inputs other than the edges input. Text, integer and vector inputs are
// split by list_items, and quantity inputs are taken whole after trimming. An input counts only
// when every piece names a node and there are fewer pieces than nodes, so "A" on a five-node graph
// rings A, while "A, Z" with no node Z rings nothing.
std::vector<std::string> read_input_names(const PlanContext& context, const Graph& graph,
                                          const std::vector<std::string>& nodes) {
  std::vector<std::string> ringed;
  for (const lib::NamedInput& input : context.inputs) {
    if (input.name == graph.name) continue;
    const InputSpec* spec = find_spec(context.specs, input.name);
    if (spec == nullptr) continue;
    // An input with no text is treated as empty and yields no pieces to ring.
    std::string text = input_text(input.value).value_or("");
    std::vector<std::string> pieces;
    using pack::InputType;
    if (spec->type == InputType::Text || spec->type == InputType::Integer || spec->type == InputType::Vector) {
      pieces = list_items(text);
    } else if (spec->type == InputType::Quantity) {
      pieces.emplace_back(uni::trim(text));
    } else {
      continue;
    }
    if (pieces.size() >= nodes.size()) continue;
    if (!std::all_of(pieces.begin(), pieces.end(),
                     [&](const std::string& piece) { return contains(nodes, piece); })) {
      continue;
    }
    for (const std::string& piece : pieces) {
      if (!contains(ringed, piece)) ringed.push_back(piece);
    }
  }
  return ringed;
}

// ---------------------------------------------------------------------------------------
// The data: the nodes in the order the edges name them, their places and their marks

std::vector<std::string> node_names(const Graph& graph) {
  // Order of first mention, from before to: edges (b,a), (a,c) give b, a, c. This index is shared
  // by positions, values and the drawing loop.
  std::vector<std::string> nodes;
  for (const py::Edge& edge : graph.edges) {
    for (const std::string* name : {&edge.from, &edge.to}) {
      if (!contains(nodes, *name)) nodes.push_back(*name);
    }
  }
  return nodes;
}

// At the given coordinates fitted to the frame, else on the circle; none when the given
// coordinates do not fit.
std::optional<std::vector<Point>> node_positions(const std::optional<std::vector<Point>>& given,
                                                 std::size_t count) {
  if (!given) return on_circle(count);
  return fitted(*given);
}

// A node may be both filled and ringed.
struct NodeMarks {
  std::vector<std::string> filled;  // named by the answer
  std::optional<NodeValues> values;
  std::vector<std::string> ringed;  // named in the inputs
};

NodeMarks node_marks(const PlanContext& context, const Graph& graph, const std::vector<std::string>& nodes) {
  NodeMarks marks;
  read_answer_names(context, nodes, marks.filled, marks.values);
  marks.ringed = read_input_names(context, graph, nodes);
  return marks;
}

// Weights are written on the edges of a small network that has them.
bool writes_weights(const Graph& graph) {
  // Uses the same test as append_edges, so the description mentions weights only when the chart
  // writes them.
  return graph.edges.size() <= max_weighted_edges &&
         std::any_of(graph.edges.begin(), graph.edges.end(),
                     [](const py::Edge& edge) { return edge.weight.has_value(); });
}

// ---------------------------------------------------------------------------------------
// The chart: the edges first, under the nodes

const Point& position_of(const std::vector<std::string>& nodes, const std::vector<Point>& positions,
                         const std::string& name) {
  // Relies on every edge end being in nodes, which holds because node_names builds nodes from
  // these same edges.
  return positions[std::find(nodes.begin(), nodes.end(), name) - nodes.begin()];
}

void append_edges(std::string& body, const Graph& graph, const std::vector<std::string>& nodes,
                  const std::vector<Point>& positions) {
  for (const py::Edge& edge : graph.edges) {
    const Point& from = position_of(nodes, positions, edge.from);
    const Point& to = position_of(nodes, positions, edge.to);
    // Each weight is written at the midpoint shifted 4 right and 4 up: an edge from (100,100) to
    // (200,50) puts it at (154,71), with 4 significant figures.
    append_element(body, "<line class=\"{}\" x1=\"{:.1}\" y1=\"{:.1}\" x2=\"{:.1}\" y2=\"{:.1}\"/>",
                   {classes::outline, from.x, from.y, to.x, to.y});
    if (graph.edges.size() <= max_weighted_edges && edge.weight) {
      std::string weight = xml_escape(num::format_sig(*edge.weight, 4));
      append_element(body,
                     "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" "
                     "text-anchor=\"middle\">{}</text>",
                     {classes::value_text, (from.x + to.x) / 2 + 4, (from.y + to.y) / 2 - 4, weight});
    }
  }
}

// The ring goes down before the disc, at radius + ring_gap, so a node of radius 13 is ringed at
// 18.
void append_node(std::string& body, const std::string& node, const Point& place, double radius,
                 const NodeMarks& marks) {
  if (contains(marks.ringed, node)) {
    append_element(body, "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"{:.1}\"/>",
                   {classes::outline, place.x, place.y, radius + ring_gap});
  }
  std::string label = xml_escape(clip_text(node, max_node_label_chars));
  // Placeholders are chosen by index, so the argument order below must match {0} to {6}. A filled
  // node takes dots[0] and any other node dots[3], and the label baseline sits 4.5 below the
  // centre.
  append_element(body,
                 "<circle class=\"{0}\" cx=\"{1:.1}\" cy=\"{2:.1}\" r=\"{3}\"/><text "
                 "class=\"{6}\" x=\"{1:.1}\" y=\"{4:.1}\" text-anchor=\"middle\">{5}</text>",
                 {contains(marks.filled, node) ? classes::dots[0] : classes::dots[3], place.x, place.y, radius,
                  place.y + 4.5, label, classes::bar_text});
}

// Each node's value, when the answer gives one per node, below its disc.
void append_node_value(std::string& body, const std::string& text, const Point& place, double radius) {
  // The value sits 15 below the disc's lowest point: a disc of radius 13 centred at y 100 puts it
  // at y 128.
  append_element(body,
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" "
                 "text-anchor=\"middle\">{}</text>",
                 {classes::value_text, place.x, place.y + radius + 15, xml_escape(text)});
}

std::string graph_chart(const PlanContext& context, const Graph& graph, const std::vector<std::string>& nodes,
                        const std::vector<Point>& positions, const NodeMarks& marks) {
  std::string body;
  marker_text(body, context.summary);
  append_edges(body, graph, nodes, positions);
  // Up to large_node_count nodes get radius 13; 17 or more get 9.
  double radius = nodes.size() <= large_node_count ? node_radius : small_node_radius;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    append_node(body, nodes[i], positions[i], radius, marks);
    // When values exist their count equals the node count, so each node gets its value; the bound
    // only guards the index.
    if (marks.values && i < marks.values->texts.size()) {
      append_node_value(body, marks.values->texts[i], positions[i], radius);
    }
  }
  return body;
}

// ---------------------------------------------------------------------------------------
// The description

std::string graph_title(const Graph& graph, const std::vector<std::string>& nodes) {
  // Edges from an input are titled with their node and edge counts, and computed edges only with
  // the output's name.
  return graph.from_input
             ? fill_figure_text(text::given_graph_title, {graph.name, nodes.size(), graph.edges.size()})
             : fill_figure_text(text::computed_graph_title, {graph.name});
}

std::string graph_description(const Graph& graph, bool at_given_coordinates, const NodeMarks& marks) {
  // Pieces are appended in a fixed order: edge count and placement, then filled nodes, ringed
  // nodes and the values' source, each only when present.
  std::string description = fill_figure_text(
      text::graph_description,
      {graph.edges.size(), writes_weights(graph) ? text::weights_written : "",
       at_given_coordinates ? text::drawn_at_given_coordinates : text::drawn_on_circle});
  if (!marks.filled.empty()) {
    description += fill_figure_text(text::nodes_filled, {msg::joined(marks.filled, ", ")});
  }
  if (!marks.ringed.empty()) {
    description += fill_figure_text(text::nodes_ringed, {msg::joined(marks.ringed, ", ")});
  }
  if (marks.values) description += fill_figure_text(text::node_values, {marks.values->name});
  return description;
}

}  // namespace

// Splits at commas, semicolons and spaces and drops empty pieces, so "a, b;;c" gives a, b, c and
// empty text gives none. The loop ends once start passes the end after the final piece.
std::vector<std::string> list_items(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",; ", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = uni::trim(text.substr(start, end - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = end + 1;
  }
  return pieces;
}

std::optional<FigureBody> graph_figure(const PlanContext& context) {
  std::optional<Graph> graph = find_edges(context);
  // The max_edges check also catches several edge outputs that together exceed the cap.
  if (!graph || graph->edges.empty() || graph->edges.size() > max_edges) return std::nullopt;
  std::vector<std::string> nodes = node_names(*graph);
  if (nodes.size() > max_nodes) return std::nullopt;
  std::optional<std::vector<Point>> given = given_coordinates(context, nodes);
  std::optional<std::vector<Point>> positions = node_positions(given, nodes.size());
  // Nothing when coordinates were found but could not be fitted; otherwise given.has_value() tells
  // the description which placement was drawn.
  if (!positions) return std::nullopt;
  NodeMarks marks = node_marks(context, *graph, nodes);
  return FigureBody{graph_title(*graph, nodes), graph_chart(context, *graph, nodes, *positions, marks),
                    graph_description(*graph, given.has_value(), marks)};
}

}  // namespace figures
