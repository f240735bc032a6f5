#include "velmor/compute/svg_guard.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "velmor/compute/svg_markup.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"

namespace compute {
namespace {

bool is_guarded(std::string_view name) {
  static constexpr std::array<std::string_view, 15> guarded{"d",  "x",  "y",  "r",  "cx", "cy",    "x1",    "y1",
                                                            "x2", "y2", "rx", "ry", "width", "height", "points"};
  return std::find(guarded.begin(), guarded.end(), name) != guarded.end();
}

// ---------------------------------------------------------------------------------
// Paths

struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

struct Segment {
  char command = 0;
  std::vector<double> numbers;
};

// The segments of a path that can be clipped: absolute "M" and "L" commands only, whole
// points, every number a float. None for any other path. Numbers too large to subtract
// safely (or not finite) also give none: the line between two of them would overflow
// the clipping arithmetic, so such a path is clamped instead.
std::optional<std::vector<Segment>> clippable_segments(std::string_view d) {
  constexpr double largest_clippable = 1e300;
  std::vector<Segment> segments;
  std::string number;
  bool readable = true;
  bool number_before_command = false;
  auto finish_number = [&] {
    if (number.empty()) return;
    const std::optional<double> value = numtext::parse_double(number);
    if (!value || !(std::fabs(*value) <= largest_clippable))
      readable = false;
    else if (segments.empty())
      number_before_command = true;
    else
      segments.back().numbers.push_back(*value);
    number.clear();
  };
  for (const char c : d) {
    if (ascii::is_letter(c) && c != 'e' && c != 'E') {
      finish_number();
      segments.push_back({c, {}});
    } else if (c == ' ' || c == ',') {
      finish_number();
    } else if (c == '-' && !(!number.empty() && (number.back() == 'e' || number.back() == 'E'))) {
      finish_number();
      number = "-";
    } else {
      number += c;
    }
  }
  finish_number();
  if (!readable || number_before_command) return std::nullopt;
  for (const Segment& segment : segments)
    if ((segment.command != 'M' && segment.command != 'L') || segment.numbers.size() % 2 != 0) return std::nullopt;
  return segments;
}

bool beyond_threshold(const std::vector<Segment>& segments) {
  for (const Segment& segment : segments)
    for (const double number : segment.numbers)
      if (std::fabs(number) > clip_threshold) return true;
  return false;
}

// Narrows [t0, t1] by one bound of the parametric segment; false when nothing remains.
bool narrow(double p, double q, double& t0, double& t1) {
  if (p == 0.0) return q >= 0.0;
  const double r = q / p;
  if (p < 0.0) {
    if (r > t1) return false;
    if (r > t0) t0 = r;
  } else {
    if (r < t0) return false;
    if (r < t1) t1 = r;
  }
  return true;
}

// The part of the segment inside the clip box (Liang–Barsky); none when nothing is.
std::optional<std::pair<Point, Point>> clip_line(Point from, Point to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  double t0 = 0.0, t1 = 1.0;
  if (!narrow(-dx, from.x - clip_left, t0, t1) || !narrow(dx, clip_right - from.x, t0, t1) ||
      !narrow(-dy, from.y - clip_top, t0, t1) || !narrow(dy, clip_bottom - from.y, t0, t1))
    return std::nullopt;
  return std::pair{Point{from.x + t0 * dx, from.y + t0 * dy}, Point{from.x + t1 * dx, from.y + t1 * dy}};
}

bool inside_box(Point p) { return p.x >= clip_left && p.x <= clip_right && p.y >= clip_top && p.y <= clip_bottom; }

void write_point(std::string& out, char command, Point p) {
  out += command;
  out += short_number(p.x);
  out += ',';
  out += short_number(p.y);
  out += ' ';
}

std::string clip_path(const std::vector<Segment>& segments) {
  std::string out;
  std::optional<Point> current;
  bool pen_down = false;
  Point pen;  // where the pen is, while it is down
  for (const Segment& segment : segments) {
    for (std::size_t i = 0; i + 1 < segment.numbers.size(); i += 2) {
      const Point point{segment.numbers[i], segment.numbers[i + 1]};
      const bool is_move = !current || (segment.command == 'M' && i == 0);
      if (is_move) {
        if (inside_box(point)) {
          write_point(out, 'M', point);
          pen_down = true;
          pen = point;
        } else {
          pen_down = false;
        }
      } else if (const auto part = clip_line(*current, point)) {
        if (!pen_down || !(pen == part->first)) write_point(out, 'M', part->first);
        write_point(out, 'L', part->second);
        pen_down = true;
        pen = part->second;
      }
      current = point;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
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
  auto close = [&] {
    if (!token.empty()) flush_number(token, out);
  };
  for (const char c : value) {
    if (ascii::is_digit(c) || c == '.') {
      token += c;
    } else if (c == '+' || c == '-') {
      if (token.empty() || token.back() == 'e' || token.back() == 'E') {
        token += c;
      } else {
        close();
        out += c;
      }
    } else if (c == 'e' || c == 'E') {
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
  const std::optional<std::vector<Segment>> segments = clippable_segments(d);
  if (!segments) return clamp_numbers(d);
  if (!beyond_threshold(*segments)) return std::string(d);
  return clip_path(*segments);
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
  for (const Recolour& grey : dark_greys) replace_all(svg, grey.figure, grey.dark);
  return svg;
}

}  // namespace compute
