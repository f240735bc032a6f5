// The equation and condition widgets: fitting a formula to a width, then allocating its
// space in the view and painting it there.

#include "velmor/typeset/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "velmor/draw/ui.hpp"
#include "velmor/typeset/layout.hpp"
#include "velmor/typeset/paint.hpp"
#include "velmor/typeset/tree.hpp"

namespace typeset {

namespace {

// ---------------------------------------------------------------------------------------
// Fitting

// The least share of its size an equation line is set at, and the least condition size.
constexpr float least_line_share = 0.7f;
constexpr float least_condition_size = 11.625f;
// A top-level space this wide or wider is where an equation may break.
constexpr float break_space = 0.99f;

// An "s" node's width in ems as a float, infinite beyond the float range.
float space_ems(const json::Value& node) {
  const double value = node.as_array()[1].to_double().value_or(0.0);
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) return value > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(value);
}

bool is_break(const json::Value& node) { return node_kind(node) == NodeKind::Space && space_ems(node) >= break_space; }

json::Value group_of(json::Array nodes) { return json::Value(json::Array{json::Value("g"), json::Value(std::move(nodes))}); }

// The root row cut at its wide spaces, which are dropped; one at the start of a segment
// stays in it. A root that is not a row is one segment.
std::vector<json::Value> segments_of(const json::Value& root) {
  if (node_kind(root) != NodeKind::Group) return {root};
  std::vector<json::Value> segments;
  json::Array current;
  for (const json::Value& node : root.as_array()[1].as_array()) {
    if (!current.empty() && is_break(node)) {
      segments.push_back(group_of(std::exchange(current, {})));
      continue;
    }
    current.push_back(node);
  }
  if (!current.empty()) segments.push_back(group_of(std::move(current)));
  return segments;
}

// Segments side by side while they fit, 1 em apart.
std::vector<json::Value> packed_lines(std::vector<json::Value>&& segments, const LayOut& lay_out, float size,
                                      float avail) {
  const MathStyle style{size, size, true};
  std::vector<json::Value> lines;
  json::Array line;
  float line_width = 0;
  for (json::Value& segment : segments) {
    const float width = lay_out(segment, style).width;
    if (!line.empty() && size + line_width + width > avail) {
      lines.push_back(group_of(std::exchange(line, {})));
      line_width = 0;
    }
    if (!line.empty()) {
      line.push_back(json::Value(json::Array{json::Value("s"), json::Value::number(1.0)}));
      line_width = line_width + size;
    }
    line.push_back(std::move(segment));
    line_width = line_width + width;
  }
  if (!line.empty()) lines.push_back(group_of(std::move(line)));
  return lines;
}

EquationLine fitted_line(const json::Value& node, const LayOut& lay_out, float size, float avail) {
  MathBox box = lay_out(node, {size, size, true});
  if (!(box.width > avail)) return {std::move(box), size};
  const float smaller = std::max(avail / box.width, least_line_share) * size;
  return {lay_out(node, {smaller, smaller, true}), smaller};
}

// ---------------------------------------------------------------------------------------
// Drawing

// A space as wide as the box (at most avail) and as tall as it, with `pad` above and
// below; the box is painted on its baseline and clipped 2 points beyond the space.
void formula_space(const MathBox& box, float avail, float pad, Colour colour) {
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  const float width = std::min(box.width, avail);
  const float height = box.height + box.depth + 2.0f * pad;
  ImGui::Dummy(ImVec2(std::max(width, 0.0f), std::max(height, 0.0f)));
  if (!ImGui::IsItemVisible()) return;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float grow = draw::pt(2.0f);
  list.PushClipRect(ImVec2(top_left.x - grow, top_left.y - grow),
                    ImVec2(top_left.x + width + grow, top_left.y + height + grow), true);
  paint(list, {top_left.x, top_left.y + pad + box.height}, box.items, colour);
  list.PopClipRect();
}

// The plain-text equation: superscripts small at the top of the line, subscripts small at
// its bottom, the rest centred.
void equation_text(const data::CapData& capability, draw::Rgba colour, float width) {
  std::vector<draw::Section> pieces;
  pieces.reserve(capability.eq.size());
  for (const auto& [text, style] : capability.eq) {
    if (style == 1)
      pieces.push_back({text, {draw::Family::Proportional, 13.2f}, colour, draw::Align::Top});
    else if (style == 2)
      pieces.push_back({text, {draw::Family::Proportional, 13.2f}, colour, draw::Align::Bottom});
    else
      pieces.push_back({text, {draw::Family::Proportional, 20.0f}, colour, draw::Align::Middle});
  }
  draw::sections(pieces, width);
}

LayOut frame_layout(Colour colour) {
  return [colour](const json::Value& node, const MathStyle& style) {
    MathContext context{frame_fonts(draw::pt(1.0f)), colour, colour};
    return layout(context, node, style);
  };
}

}  // namespace

EquationLines equation_lines(const json::Value& tree, float available_width, const LayOut& lay_out, float scale) {
  const float size = equation_size * scale;
  EquationLines result;
  result.avail = std::max(available_width, least_formula_width * scale);
  MathBox whole = lay_out(tree, {size, size, true});
  if (!(whole.width > result.avail)) {
    result.lines.push_back({std::move(whole), size});
    return result;
  }
  for (const json::Value& line : packed_lines(segments_of(tree), lay_out, size, result.avail))
    result.lines.push_back(fitted_line(line, lay_out, size, result.avail));
  return result;
}

ConditionLine condition_line(const json::Value& tree, float available_width, const LayOut& lay_out, float scale) {
  const float size = condition_size * scale;
  ConditionLine result;
  result.avail = std::max(available_width, least_formula_width * scale);
  result.size = size;
  result.box = lay_out(tree, {size, size, false});
  if (result.box.width > result.avail) {
    result.size = std::max(size * result.avail / result.box.width, least_condition_size * scale);
    result.box = lay_out(tree, {result.size, result.size, false});
  }
  return result;
}

void formula_widget(const data::CapData& capability, const draw::Palette& palette, float width) {
  if (!capability.math || !check_node(*capability.math)) {
    equation_text(capability, palette.text, width);
    return;
  }
  const Colour colour = draw::colour(palette.text);
  const float scale = draw::pt(1.0f);
  const EquationLines fitted = equation_lines(*capability.math, width, frame_layout(colour), scale);
  for (const EquationLine& line : fitted.lines) formula_space(line.box, fitted.avail, draw::pt(2.0f), colour);
}

void condition_widget(draw::Rgba formula_colour, draw::Rgba bullet_colour, const json::Value* tree,
                      const json::Value& condition, float width) {
  draw::Flow row(width);
  row.next(draw::text_size("•", draw::body_font).x);
  draw::label("•", draw::body_font, bullet_colour, row.room());
  ImGui::SameLine();
  const float room = row.room();
  if (tree == nullptr) {
    const std::string text = condition.is_string() ? condition.as_string() : json::write(condition);
    draw::label(text, draw::body_font, std::nullopt, room);
    return;
  }
  const Colour colour = draw::colour(formula_colour);
  const ConditionLine fitted = condition_line(*tree, room, frame_layout(colour), draw::pt(1.0f));
  formula_space(fitted.box, fitted.avail, draw::pt(1.0f), colour);
}

}  // namespace typeset
