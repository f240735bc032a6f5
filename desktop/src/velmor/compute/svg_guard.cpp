/*
 * Rewrites the geometry attributes of an SVG document's tags so that no coordinate reaches an
 * extreme magnitude, and separately swaps grey colours for the dark theme. guard_geometry walks
 * the pieces from MarkupReader and copies every piece as written except start and empty tags.
 * Within those tags it splices a new value for each guarded attribute between unchanged slices of
 * the tag. A d value goes through guard_path, which clips straight-line paths to clip_box when
 * some number exceeds clip_threshold and otherwise clamps numbers textually through clamp_numbers
 * and flush_number; every other guarded value is clamped. recolour_dark is plain substring
 * replacement of three grey codes.
 */
#include "velmor/compute/svg_guard.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "velmor/compute/figure_geometry.hpp"
#include "velmor/compute/path_data.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"

namespace compute {
namespace {

bool is_guarded(std::string_view name) {
  // Matching is exact and case-sensitive, so "D" or "stroke-width" are passed through untouched.
  static constexpr std::array<std::string_view, 15> guarded{"d",  "x",  "y",  "r",  "cx", "cy",    "x1",    "y1",
                                                            "x2", "y2", "rx", "ry", "width", "height", "points"};
  return std::find(guarded.begin(), guarded.end(), name) != guarded.end();
}

// ---------------------------------------------------------------------------------
// Paths

// The commands of a path that can be clipped: absolute "M" and "L" commands only, whole
// points. None for any other path. Numbers too large to subtract safely (or not finite)
// also give none: the line between two of them would overflow the clipping arithmetic,
// so such a path is clamped instead.
std::optional<std::vector<PathCommand>> clippable_commands(std::string_view d) {
  constexpr double largest_clippable = 1e300;
  PathData path = read_path_data(d);
  if (!path.whole) return std::nullopt;
  for (const PathCommand& command : path.commands) {
    // An odd count would leave a lone coordinate; such a command, or any relative or curve
    // command, sends the whole path to clamping instead.
    if ((command.letter != 'M' && command.letter != 'L') || command.numbers.size() % 2 != 0) return std::nullopt;
    // The negated comparison also rejects NaN, since every comparison with NaN is false.
    for (const double number : command.numbers)
      if (!(std::fabs(number) <= largest_clippable)) return std::nullopt;
  }
  return std::move(path.commands);
}

bool beyond_threshold(const std::vector<PathCommand>& commands) {
  for (const PathCommand& command : commands)
    for (const double number : command.numbers)
      if (std::fabs(number) > clip_threshold) return true;
  return false;
}

constexpr Box clip_box{clip_left, clip_top, clip_right, clip_bottom};

// The part of the segment inside the clip box; none when nothing is.
std::optional<std::pair<Point, Point>> clip_line(Point from, Point to) {
  // enter and leave act as fractions along the segment: 0 at from, 1 at to; from (-5000,0) to
  // (0,0) with an enter of 0.2 gives (-4000,0).
  const std::optional<Span> span = span_inside(from, to, clip_box);
  if (!span) return std::nullopt;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  return std::pair{Point{from.x + span->enter * dx, from.y + span->enter * dy},
                   Point{from.x + span->leave * dx, from.y + span->leave * dy}};
}


void write_point(std::string& out, char command, Point p) {
  out += command;
  out += short_number(p.x);
  out += ',';
  out += short_number(p.y);
  out += ' ';
}

std::string clip_path(const std::vector<PathCommand>& commands) {
  std::string out;
  std::optional<Point> current;
  bool pen_down = false;
  Point pen;  // where the pen is, while it is down
  for (const PathCommand& command : commands) {
    for (std::size_t i = 0; i + 1 < command.numbers.size(); i += 2) {
      const Point point{command.numbers[i], command.numbers[i + 1]};
      // A point starts a new subpath before anything is drawn or as the first pair of an M; later
      // pairs of an M act as line-tos, as in SVG.
      const bool is_move = !current || (command.letter == 'M' && i == 0);
      if (is_move) {
        if (clip_box.holds(point)) {
          write_point(out, 'M', point);
          pen_down = true;
          pen = point;
        } else {
          // A move outside the box writes nothing; the next visible segment writes its own M at
          // its entry point.
          pen_down = false;
        }
      } else if (const auto part = clip_line(*current, point)) {
        // A fresh M is written unless the clipped piece starts exactly where the pen stands, so
        // consecutive inside segments stay one polyline.
        if (!pen_down || !(pen == part->first)) write_point(out, 'M', part->first);
        write_point(out, 'L', part->second);
        pen_down = true;
        pen = part->second;
      }
      // current keeps the unclipped point, so the next segment is clipped from the true geometry,
      // not from a clipped end.
      current = point;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  // When nothing falls inside the box, "M0,0" is returned so the attribute never ends up empty.
  return out.empty() ? "M0,0" : out;
}

// ---------------------------------------------------------------------------------
// Dark theme

struct Recolour {
  std::string_view figure;
  std::string_view dark;
};
constexpr std::array<Recolour, 3> dark_greys{{
    {"#85828f", "#b4b1bf"},
    {"#7f7c8a", "#b9b6c4"},
    {"#8a8794", "#a19eac"},
}};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // Searching resumes after the inserted text, so a replacement that contains its own pattern is
  // not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string short_number(double x) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", x);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text.empty() || text == "-") return "0";
  return text;
}

void flush_number(std::string& token, std::string& out) {
  const std::optional<double> value = numtext::parse_double(token);
  // Text that does not parse, and any number within the limit, keeps its original spelling; 250000
  // becomes 100000 and -3e6 becomes -100000.
  if (!value || std::fabs(*value) <= clamp_limit)
    out += token;
  else if (!std::isfinite(*value))
    out += '0';
  else
    out += short_number(std::clamp(*value, -clamp_limit, clamp_limit));
  token.clear();
}

std::string clamp_numbers(std::string_view value) {
  std::string out;
  std::string token;  // the open number; empty when none is open
  // close must run before any non-number character is written, so output keeps the input's order.
  auto close = [&] {
    if (!token.empty()) flush_number(token, out);
  };
  for (const char c : value) {
    if (ascii::is_digit(c) || c == '.') {
      token += c;
    } else if (c == '+' || c == '-') {
      // A sign opens a number or continues an exponent; after a digit it ends the open number and
      // is written alone, so "10-20" gives tokens 10 and 20 with the minus between them.
      if (token.empty() || token.back() == 'e' || token.back() == 'E') {
        token += c;
      } else {
        close();
        out += c;
      }
    } else if (c == 'e' || c == 'E') {
      // An e with no open number is a letter, not an exponent, and passes through.
      if (token.empty())
        out += c;
      else
        token += c;
    } else {
      close();
      out += c;
    }
  }
  close();
  return out;
}

std::string guard_path(std::string_view d) {
  const std::optional<std::vector<PathCommand>> commands = clippable_commands(d);
  if (!commands) return clamp_numbers(d);
  // A clippable path within the threshold keeps its exact text.
  if (!beyond_threshold(*commands)) return std::string(d);
  return clip_path(*commands);
}

std::string guard_geometry(std::string_view svg) {
  std::string out;
  out.reserve(svg.size());
  MarkupReader reader(svg);
  while (const std::optional<MarkupPiece> piece = reader.next()) {
    if (!piece->opens()) {
      out += piece->text;
      continue;
    }
    // The tag as written, with the values of its guarded attributes replaced.
    std::size_t copied = 0;
    AttributeReader attributes(*piece);
    while (const std::optional<Attribute> attribute = attributes.next()) {
      if (!is_guarded(attribute->name)) continue;
      // The value is a view into the piece, so the pointer difference is its offset in the tag;
      // copied then moves past it, so quotes and spacing around each value survive.
      const std::size_t value_at = static_cast<std::size_t>(attribute->value.data() - piece->text.data());
      out += piece->text.substr(copied, value_at - copied);
      out += attribute->name == "d" ? guard_path(attribute->value) : clamp_numbers(attribute->value);
      copied = value_at + attribute->value.size();
    }
    out += piece->text.substr(copied);
  }
  return out;
}

std::string recolour_dark(std::string svg) {
  // Matching is case-sensitive, so an upper-case spelling of a grey stays as it is; no dark value
  // equals a later figure value, so no grey is recoloured twice.
  for (const Recolour& grey : dark_greys) replace_all(svg, grey.figure, grey.dark);
  return svg;
}

}  // namespace compute
