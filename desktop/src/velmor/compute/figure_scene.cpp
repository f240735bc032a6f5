// What the window's copy reads from a figure before it writes (figure_scene.hpp).
//
//   the kit's elements   the frame, marks, bars and legend swatches
//   shapes               the curves, marks and bars of one element
//   the survey           the document read with its looks, then the labels placed

#include "velmor/compute/figure_scene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "velmor/compute/figure_additions.hpp"
#include "velmor/compute/label_places.hpp"
#include "velmor/compute/path_data.hpp"
#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

namespace classes = figures::classes;

// How far the frame's outline reaches into the frame: half its stroke of a unit, and its
// blended edge.
constexpr double outline_reach = 0.5 + edge_blend;
// An outlined circle is read as a polygon of this many sides.
constexpr int circle_sides = 32;
// A label stays within two lines of its mark, a line 1.2 times its font size; a label
// set on two lines is parted before this word, which the kinds write between a point's
// value and its coordinate ("Q = 0.7071 at K = 1").
constexpr double lines_of_reach = 2.0;
constexpr double line_spacing = 1.2;
constexpr std::string_view line_parting = " at ";

bool has_any_class(const MarkupPiece& tag, const auto& names) {
  for (const std::string_view name : classes_of(tag))
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  return false;
}

bool is_bar(const MarkupPiece& tag) { return tag.name == "rect" && has_any_class(tag, classes::bars); }

// ---------------------------------------------------------------------------------------
// Shapes

void add_line(FigureScene& scene, const std::vector<Point>& points, double reach) {
  for (std::size_t k = 1; k < points.size(); ++k) scene.curves.push_back({points[k - 1], points[k], reach});
}

std::optional<Box> box_attributes(const MarkupPiece& tag) {
  const std::optional<double> x = number_attribute(tag, "x");
  const std::optional<double> y = number_attribute(tag, "y");
  const std::optional<double> width = number_attribute(tag, "width");
  const std::optional<double> height = number_attribute(tag, "height");
  if (!width || !height) return std::nullopt;
  return Box{x.value_or(0.0), y.value_or(0.0), x.value_or(0.0) + *width, y.value_or(0.0) + *height};
}

std::optional<Box> disc_of(const MarkupPiece& circle, const Look& look) {
  const std::optional<double> x = number_attribute(circle, "cx");
  const std::optional<double> y = number_attribute(circle, "cy");
  const std::optional<double> r = number_attribute(circle, "r");
  if (!r) return std::nullopt;
  const double reach = *r + (look.stroke.empty() ? 0.0 : look.stroke_width / 2);
  return Box{x.value_or(0.0) - reach, y.value_or(0.0) - reach, x.value_or(0.0) + reach, y.value_or(0.0) + reach};
}

// The curves of a stroked element; what is not stroked, the grid and the frame hide
// nothing that a plate must spare (a plate lies over the grid on purpose).
void add_stroke(FigureScene& scene, const MarkupPiece& tag, const Look& look) {
  if (look.stroke.empty() || has_class(tag, classes::grid) || has_class(tag, classes::frame)) return;
  const double reach = look.stroke_width / 2 + edge_blend;
  if (tag.name == "path") {
    for (const std::vector<Point>& piece : path_pieces(attribute(tag, "d").value_or(""))) add_line(scene, piece, reach);
  } else if (tag.name == "line") {
    const auto at = [&](std::string_view name) { return number_attribute(tag, name).value_or(0.0); };
    add_line(scene, {{at("x1"), at("y1")}, {at("x2"), at("y2")}}, reach);
  } else if (tag.name == "polyline" || tag.name == "polygon") {
    std::vector<Point> points = listed_points(attribute(tag, "points").value_or(""));
    if (tag.name == "polygon" && !points.empty()) points.push_back(points.front());
    add_line(scene, points, reach);
  } else if (tag.name == "rect") {
    if (const std::optional<Box> box = box_attributes(tag))
      add_line(scene,
               {{box->left, box->top}, {box->right, box->top}, {box->right, box->bottom}, {box->left, box->bottom},
                {box->left, box->top}},
               reach);
  } else if (tag.name == "circle") {
    const double x = number_attribute(tag, "cx").value_or(0.0);
    const double y = number_attribute(tag, "cy").value_or(0.0);
    const double r = number_attribute(tag, "r").value_or(0.0);
    std::vector<Point> ring;
    for (int k = 0; k <= circle_sides; ++k) {
      const double angle = 2 * std::numbers::pi * k / circle_sides;
      ring.push_back({x + r * std::cos(angle), y + r * std::sin(angle)});
    }
    add_line(scene, ring, reach);
  }
}

// The box around a shape of the marker's class that is not a disc (a star): its points.
std::optional<Box> outline_box(const MarkupPiece& tag) {
  std::vector<Point> points;
  for (const std::vector<Point>& piece : path_pieces(attribute(tag, "d").value_or("")))
    points.insert(points.end(), piece.begin(), piece.end());
  return box_around(points);
}

// ---------------------------------------------------------------------------------------
// The survey

// An element that a text right after it may label.
struct Labelled {
  enum class Kind { Point, Bar } kind;
  Box box;
};

// A point's label set on two lines: its ink and plate, and where its second line starts.
struct TwoLines {
  LabelForm form;
  SecondLine second;
};

// A text or swatch inside the frame that gets a plate; a label with the mark it belongs to
// and the point or bar's end it stands beside.
struct Plated {
  std::size_t at = 0;
  Box ink;
  Box plate;
  std::optional<Box> mark;
  Box anchor;
  double reach = 0.0;
  // A plate the placing leaves as it is and does not count: under a transform, or
  // outside the frame (a legend above it).
  bool kept = false;
  bool in_legend = false;  // a swatch or label of a legend inside the frame
  double dx = 0.0, dy = 0.0;  // how far a legend moves
  std::optional<TwoLines> two_lines = std::nullopt;  // of a point's label that can be parted
};

// A text of plain character data parted before " at " onto two lines; none for one that
// cannot be parted so, or has a line without ink.
std::optional<TwoLines> two_lines_of(const MarkupPiece& tag, const Look& look, std::string_view data) {
  const std::size_t parting = data.find(line_parting);
  if (parting == std::string_view::npos) return std::nullopt;
  const double below = line_spacing * look.font_size;
  const std::optional<Box> first = text_ink(tag, look, data.substr(0, parting));
  const std::optional<Box> second = text_ink(tag, look, data.substr(parting), below);
  if (!first || !second) return std::nullopt;
  const Box ink = united(*first, *second);
  return TwoLines{{ink, text_plate(ink)}, {parting, below}};
}

// The box a label of the element stands beside: a point's disc, or the end of a bar
// nearer the label (its top for a value above it).
Box mark_of(const Labelled& labelled, const Box& ink) {
  if (labelled.kind == Labelled::Kind::Point) return labelled.box;
  const Box& bar = labelled.box;
  const double ink_middle = (ink.top + ink.bottom) / 2;
  const double edge = std::fabs(ink_middle - bar.top) <= std::fabs(ink_middle - bar.bottom) ? bar.top : bar.bottom;
  return {bar.left, edge, bar.right, edge};
}

// What a label's distance is measured from: a point's centre, or the end of a bar.
Box anchor_of(const Labelled& labelled, const Box& mark) {
  if (labelled.kind == Labelled::Kind::Bar) return mark;
  const Point centre = mark.centre();
  return {centre.x, centre.y, centre.x, centre.y};
}

class Survey {
 public:
  Survey(std::string_view svg, const Sheet& sheet) : svg_(svg), reader_(svg), sheet_(sheet) {
    scene_.inside_frame = {figures::frame_left + outline_reach, figures::frame_top + outline_reach,
                           figures::frame_right - outline_reach, figures::frame_bottom - outline_reach};
  }

  std::vector<PlatePlace> places() && {
    while (const std::optional<MarkupPiece> piece = reader_.next()) {
      if (piece->opens()) start(*piece);
      if (piece->kind == MarkupKind::EndTag) end();
      if (piece->kind == MarkupKind::Text && !uni::trim(piece->text).empty()) previous() = std::nullopt;
      if (piece->kind == MarkupKind::CData) previous() = std::nullopt;
    }
    return std::move(*this).placed();
  }

 private:
  struct Open {
    Look look;
    bool in_text = false;
    bool transformed = false;
    std::optional<Labelled> labelled;  // what the element is, for a text after it
  };

  std::optional<Labelled>& previous() {
    if (last_child_.size() <= open_.size()) last_child_.resize(open_.size() + 1);
    return last_child_[open_.size()];
  }

  void start(const MarkupPiece& tag) {
    const Open* parent = open_.empty() ? nullptr : &open_.back();
    Open element;
    element.look = look_of(tag, parent ? parent->look : Look{}, sheet_);
    element.in_text = (parent && parent->in_text) || tag.name == "text";
    element.transformed = (parent && parent->transformed) || attribute(tag, "transform").has_value();
    const bool in_text = parent && parent->in_text;
    const std::size_t at = static_cast<std::size_t>(tag.text.data() - svg_.data());
    // A bar's value may stand just outside the frame, across its outline.
    const bool after_bar = previous() && previous()->kind == Labelled::Kind::Bar;
    if (tag.name == "text" && !in_text && (inside_plot_frame(tag) || after_bar)) {
      const std::string content = tag.kind == MarkupKind::StartTag ? content_after(reader_) : std::string();
      if (const std::optional<Box> ink = text_ink(tag, element.look, content)) {
        const double reach = lines_of_reach * line_spacing * element.look.font_size;
        Plated text{at, *ink, text_plate(*ink), std::nullopt, {}, reach, element.transformed};
        const std::optional<Labelled>& before = previous();
        if (before && !element.transformed) {
          const Box mark = mark_of(*before, *ink);
          // A text written over a point's centre names the point itself (a node's name).
          const bool on_mark = before->kind == Labelled::Kind::Point && ink->holds(mark.centre());
          if (!on_mark) {
            text.mark = mark;
            text.anchor = anchor_of(*before, mark);
            if (before->kind == Labelled::Kind::Point && tag.kind == MarkupKind::StartTag)
              if (const std::optional<std::string_view> data = plain_data_after(reader_))
                text.two_lines = two_lines_of(tag, element.look, *data);
          }
        }
        text.in_legend = at == legend_label_at_ && !text.kept;
        plated_.push_back(text);
      }
    } else if (const std::optional<MarkupPiece> label = tag.name == "rect" && !in_text
                                                            ? legend_label_after(reader_, tag)
                                                            : std::nullopt) {
      if (const std::optional<Box> swatch = box_attributes(tag)) {
        const bool kept = element.transformed || !inside_plot_frame(tag);
        plated_.push_back(
            {at, *swatch, swatch_plate(tag).value_or(*swatch), std::nullopt, {}, 0.0, kept, !kept});
        if (!kept) legend_label_at_ = static_cast<std::size_t>(label->text.data() - svg_.data());
      }
    } else if (!in_text && !element.transformed) {
      read_shape(tag, element);
    }
    if (tag.kind == MarkupKind::StartTag) {
      open_.push_back(std::move(element));
      previous() = std::nullopt;
    } else {
      previous() = element.labelled;
    }
  }

  void end() {
    if (open_.empty()) return;
    std::optional<Labelled> labelled = std::move(open_.back().labelled);
    open_.pop_back();
    previous() = std::move(labelled);
  }

  void read_shape(const MarkupPiece& tag, Open& element) {
    if (is_point_mark(tag)) {
      if (const std::optional<Box> disc = disc_of(tag, element.look)) {
        scene_.marks.push_back(*disc);
        element.labelled = Labelled{Labelled::Kind::Point, *disc};
      }
    } else if (is_bar(tag)) {
      if (const std::optional<Box> bar = box_attributes(tag)) {
        scene_.bars.push_back(*bar);
        element.labelled = Labelled{Labelled::Kind::Bar, *bar};
      }
    } else if (tag.name == "path" && has_class(tag, classes::marker)) {
      if (const std::optional<Box> box = outline_box(tag)) scene_.marks.push_back(*box);
    } else {
      add_stroke(scene_, tag, element.look);
    }
  }

  // Each run of a legend's swatches and labels moves as one, and its plates join the scene.
  void move_legends() {
    for (std::size_t first = 0; first < plated_.size();) {
      if (!plated_[first].in_legend) {
        ++first;
        continue;
      }
      std::size_t end = first;
      Box legend = plated_[first].plate;
      for (; end < plated_.size() && plated_[end].in_legend; ++end) legend = united(legend, plated_[end].plate);
      const auto [dx, dy] = legend_place(scene_, legend);
      for (std::size_t k = first; k < end; ++k) {
        Plated& entry = plated_[k];
        entry.dx = dx;
        entry.dy = dy;
        entry.ink = entry.ink.shifted(dx, dy);
        entry.plate = entry.plate.shifted(dx, dy);
        if (const std::optional<Box> plate = trimmed_plate(entry.plate, entry.ink, scene_))
          scene_.plates.push_back(*plate);
      }
      first = end;
    }
  }

  // The plates that keep their places join the scene, then the legends move, then the
  // labels are placed.
  std::vector<PlatePlace> placed() && {
    for (const Plated& plated : plated_)
      if (!plated.mark && !plated.kept && !plated.in_legend)
        if (const std::optional<Box> plate = trimmed_plate(plated.plate, plated.ink, scene_))
          scene_.plates.push_back(*plate);
    move_legends();
    std::vector<PointLabel> labels;
    for (const Plated& plated : plated_)
      if (plated.mark)
        labels.push_back({plated.ink, plated.plate, *plated.mark, plated.anchor, plated.reach,
                          plated.two_lines ? std::optional<LabelForm>(plated.two_lines->form) : std::nullopt});
    const std::vector<LabelPlace> moved = place_labels(scene_, labels);
    std::vector<PlatePlace> places;
    std::size_t label = 0;
    for (const Plated& plated : plated_) {
      if (plated.mark) {
        const LabelPlace& place = moved[label++];
        places.push_back({plated.at, place.plate, place.dx, place.dy,
                          place.two_lines ? std::optional<SecondLine>(plated.two_lines->second) : std::nullopt});
      } else {
        places.push_back({plated.at, plated.kept ? plated.plate : trimmed_plate(plated.plate, plated.ink, scene_),
                          plated.dx, plated.dy});
      }
    }
    return places;
  }

  std::string_view svg_;
  MarkupReader reader_;
  const Sheet& sheet_;
  FigureScene scene_;
  std::vector<Open> open_;
  std::vector<std::optional<Labelled>> last_child_;  // by depth: the element just before
  std::vector<Plated> plated_;
  std::size_t legend_label_at_ = std::string_view::npos;  // the label after the last swatch
};

}  // namespace

bool is_plot_frame(const MarkupPiece& tag) {
  return tag.name == "rect" && uni::trim(attribute(tag, "class").value_or("")) == classes::frame &&
         number_attribute(tag, "x") == figures::frame_left && number_attribute(tag, "y") == figures::frame_top &&
         number_attribute(tag, "width") == figures::frame_width &&
         number_attribute(tag, "height") == figures::frame_height;
}

bool inside_plot_frame(const MarkupPiece& tag) {
  const bool circle = tag.name == "circle";
  const std::optional<double> x = number_attribute(tag, circle ? "cx" : "x");
  const std::optional<double> y = number_attribute(tag, circle ? "cy" : "y");
  return x && y && *x >= figures::frame_left && *x <= figures::frame_right && *y >= figures::frame_top &&
         *y <= figures::frame_bottom;
}

bool is_point_mark(const MarkupPiece& tag) {
  if (tag.name != "circle") return false;
  for (const std::string_view name : classes_of(tag))
    if (name == classes::marker || std::find(classes::dots.begin(), classes::dots.end(), name) != classes::dots.end())
      return true;
  return false;
}

std::string content_after(MarkupReader reader) {
  std::string content;
  int depth = 1;
  while (depth > 0) {
    const std::optional<MarkupPiece> piece = reader.next();
    if (!piece) break;
    if (piece->kind == MarkupKind::StartTag) ++depth;
    if (piece->kind == MarkupKind::EndTag) --depth;
    if (piece->kind == MarkupKind::Text) content += piece->text;
    // Written back as character data, so that it is read once more as such.
    if (piece->kind == MarkupKind::CData)
      for (const char c : piece->content) content += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
  }
  return content;
}

std::optional<std::string_view> plain_data_after(MarkupReader reader) {
  std::optional<MarkupPiece> piece = reader.next();
  std::string_view data;
  if (piece && piece->kind == MarkupKind::Text) {
    data = piece->text;
    piece = reader.next();
  }
  if (piece && piece->kind == MarkupKind::EndTag) return data;
  return std::nullopt;
}

std::optional<MarkupPiece> legend_label_after(MarkupReader reader, const MarkupPiece& swatch) {
  for (int depth = swatch.kind == MarkupKind::StartTag ? 1 : 0; depth > 0;) {
    const std::optional<MarkupPiece> piece = reader.next();
    if (!piece) return std::nullopt;
    if (piece->kind == MarkupKind::StartTag) ++depth;
    if (piece->kind == MarkupKind::EndTag) --depth;
  }
  while (const std::optional<MarkupPiece> piece = reader.next()) {
    if (piece->kind == MarkupKind::Text && uni::trim(piece->text).empty()) continue;
    if (piece->opens() && piece->name == "text" && has_class(*piece, classes::legend_text)) return piece;
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<PlatePlace> plate_places(std::string_view svg, const Sheet& sheet) {
  return Survey(svg, sheet).places();
}

}  // namespace compute
