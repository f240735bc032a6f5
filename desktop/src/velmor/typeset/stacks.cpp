// Fractions, scripts with primes, roots and big operators.
//
// Sections:
//   1. Fractions
//   2. Scripts and primes
//   3. Roots
//   4. Big operators

#include "velmor/typeset/stacks.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "velmor/typeset/layout.hpp"
#include "zelq/platform/unicode.hpp"

namespace typeset {

namespace {

// The math axis, on which rules and big operators are centred, is this far above the
// baseline, in ems.
constexpr float axis_height = 0.3f;

std::optional<MathBox> layout_optional(MathContext& context, const json::Value* node, const MathStyle& style) {
  if (node == nullptr) return std::nullopt;
  return layout(context, *node, style);
}

float width_or_zero(const std::optional<MathBox>& box) { return box ? box->width : 0.0f; }

}  // namespace

// ---------------------------------------------------------------------------------------
// 1. Fractions
// ---------------------------------------------------------------------------------------

MathBox fraction(MathContext& context, const json::Value& numerator, const json::Value& denominator, FractionBar bar,
                 const MathStyle& style) {
  const float size = style.size;
  const MathStyle parts{style.display ? size : script_size(style), style.base, false};
  MathBox top = layout(context, numerator, parts);
  MathBox bottom = layout(context, denominator, parts);
  const float rule = std::fmax(0.055f * size, 1.0f);
  const float gap = style.display ? 0.16f * size : 0.1f * size;
  const float overhang = 0.12f * size;
  const float axis = axis_height * size;
  const float width = std::fmax(top.width, bottom.width) + 2.0f * overhang;

  MathBox box;
  const float top_x = (width - top.width) / 2.0f;
  const float top_y = -(axis + rule / 2.0f + gap + top.depth);
  const float bottom_x = (width - bottom.width) / 2.0f;
  const float bottom_y = rule / 2.0f - axis + gap + bottom.height;
  place(box, std::move(top), top_x, top_y);
  place(box, std::move(bottom), bottom_x, bottom_y);
  // Without the bar the parts keep their places.
  if (bar == FractionBar::Drawn)
    box.items.push_back(Rect{{overhang / 2.0f, -axis - rule / 2.0f}, {width - overhang / 2.0f, rule / 2.0f - axis}});
  box.width = width;
  return box;
}

// ---------------------------------------------------------------------------------------
// 2. Scripts and primes
// ---------------------------------------------------------------------------------------

namespace {

bool is_prime(const json::Value& node) {
  if (node_kind(node) != NodeKind::Upright) return false;
  const std::string& text = node_text(node);
  return text == "′" || text == "″" || text == "‴";
}

// The "r" node that holds a superscript's prime: the superscript itself, or the first
// node of a superscript group; null when there is none.
const json::Value* prime_of(const json::Value& superscript) {
  if (is_prime(superscript)) return &superscript;
  if (node_kind(superscript) != NodeKind::Group) return nullptr;
  const json::Array& row = superscript.as_array()[1].as_array();
  return !row.empty() && is_prime(row.front()) ? &row.front() : nullptr;
}

// What remains of a superscript after its prime: the rest of a group's row as a new
// group, kept in `storage`; null when nothing follows the prime.
const json::Value* after_prime(const json::Value& superscript, json::Value& storage) {
  if (node_kind(superscript) != NodeKind::Group) return nullptr;
  const json::Array& row = superscript.as_array()[1].as_array();
  if (row.size() < 2) return nullptr;
  storage = json::Value(json::Array{json::Value("g"), json::Value(json::Array(std::next(row.begin()), row.end()))});
  return &storage;
}

// Sets the prime close after the base, slightly raised and a little smaller; the base
// grows to take it in, and scripts that follow go after the prime.
void attach_prime(MathContext& context, MathBox& base, const json::Value& prime, float size) {
  MathBox mark = text_box(context, node_text(prime), draw::Family::Math, 0.92f * size, context.math_colour);
  const float x = base.width + (base.italic ? 0.17f * size : 0.04f * size);
  const float mark_width = mark.width;
  place(base, std::move(mark), x, -0.06f * size);
  base.width = x + mark_width;
  base.italic = false;
}

}  // namespace

MathBox scripts(MathContext& context, const json::Value& base, const json::Value* subscript,
                const json::Value* superscript, const MathStyle& style) {
  if (node_kind(base) == NodeKind::BigOperator)
    return big_operator(context, node_text(base), subscript, superscript, style);
  const float size = style.size;
  MathBox box = layout(context, base, style);

  json::Value rest;  // the superscript left over after a prime
  if (superscript != nullptr) {
    if (const json::Value* prime = prime_of(*superscript)) {
      attach_prime(context, box, *prime, size);
      superscript = after_prime(*superscript, rest);
      if (superscript == nullptr && subscript == nullptr) return box;
    }
  }

  const MathStyle small = script_style(style);
  std::optional<MathBox> sub = layout_optional(context, subscript, small);
  std::optional<MathBox> sup = layout_optional(context, superscript, small);

  float up = std::fmax(0.42f * size, box.height - 0.3f * size);
  if (sup) up = std::fmax(up, sup->depth + 0.25f * size);
  float down = std::fmax(0.18f * size, box.depth + 0.06f * size);
  if (sub) down = std::fmax(down, sub->height - 0.55f * size);
  if (sub && sup) {
    // Keep the superscript's bottom and the subscript's top apart.
    down = std::fmax(down, 0.25f * size);
    const float gap = (up - sup->depth) - (sub->height - down);
    if (gap < 0.12f * size) down = down + (0.12f * size - gap);
  }

  // A superscript clears an italic base's slant.
  const float sup_shift = box.italic ? 0.06f * size : 0.02f * size;
  const float sub_shift = 0.02f * size;
  float advance = 0.0f;
  if (sup) {
    advance = std::fmax(advance, sup_shift + sup->width);
    place(box, std::move(*sup), box.width + sup_shift, -up);
  }
  if (sub) {
    advance = std::fmax(advance, sub_shift + sub->width);
    place(box, std::move(*sub), box.width + sub_shift, down);
  }
  box.width = box.width + advance + 0.04f * size;
  box.italic = false;
  return box;
}

// ---------------------------------------------------------------------------------------
// 3. Roots
// ---------------------------------------------------------------------------------------

MathBox root(MathContext& context, const json::Value& radicand, const json::Value* index, const MathStyle& style) {
  const float size = style.size;
  MathBox body = layout(context, radicand, style);
  const float sign_width = 0.62f * size;
  const float bar_height = body.height + 0.16f * size;
  const float sign_depth = body.depth + 0.04f * size;
  const float stroke = std::fmax(0.06f * size, 1.0f);

  MathBox box;
  float offset = 0.0f;  // the sign moves right of an index wider than its tick
  if (index != nullptr) {
    MathBox mark = layout(context, *index, script_style(script_style(style)));
    offset = std::fmax(mark.width - 0.35f * sign_width, 0.0f);
    const float y = -(0.15f * bar_height + 0.1f * size + mark.depth);
    place(box, std::move(mark), 0, y);
  }
  // A short rising tick, the long stroke down below the baseline, the stroke up to the
  // bar, and the bar over the radicand.
  box.items.push_back(Line{{{offset, -0.3f * bar_height},
                            {offset + 0.18f * sign_width, -0.4f * bar_height},
                            {offset + 0.48f * sign_width, sign_depth},
                            {offset + sign_width, -bar_height},
                            {offset + sign_width + body.width + 0.1f * size, -bar_height}},
                           stroke});
  const float body_width = body.width;
  place(box, std::move(body), offset + sign_width + 0.05f * size, 0);
  box.width = offset + sign_width + body_width + 0.16f * size;
  box.height = std::fmax(box.height, bar_height + stroke);
  box.depth = std::fmax(box.depth, sign_depth);
  return box;
}

// ---------------------------------------------------------------------------------------
// 4. Big operators
// ---------------------------------------------------------------------------------------

namespace {

constexpr std::string_view integral_signs[] = {"∫", "∬", "∭", "∮", "∯"};

// A one-character operator at its enlarged size, its nominal extent centred on the math
// axis (the font's own metrics for these signs vary too much to stack on).
MathBox operator_sign(MathContext& context, std::string_view text, bool integral, const MathStyle& style) {
  const float size = style.size;
  const float scale = style.display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
  const float sign_size = scale * size;
  MathBox glyph = text_box(context, text, draw::Family::Math, sign_size, context.math_colour);
  const float height = sign_size * (integral ? 0.93f : 0.77f);
  const float depth = sign_size * (integral ? 0.26f : 0.25f);
  const float shift = (height - depth) / 2.0f - axis_height * size;
  MathBox sign;
  sign.width = glyph.width;
  place(sign, std::move(glyph), 0, shift);
  sign.height = height - shift;
  sign.depth = depth + shift;
  return sign;
}

MathBox limits_above_below(MathBox&& sign, std::optional<MathBox>&& lower, std::optional<MathBox>&& upper,
                           float size) {
  const float width = std::fmax(std::fmax(sign.width, width_or_zero(lower)), width_or_zero(upper));
  const float sign_height = sign.height;
  const float sign_depth = sign.depth;
  const float gap = 0.12f * size;
  MathBox box;
  const float sign_x = (width - sign.width) / 2.0f;
  place(box, std::move(sign), sign_x, 0);
  if (upper) {
    const float x = (width - upper->width) / 2.0f;
    const float y = -(sign_height + gap + upper->depth);
    place(box, std::move(*upper), x, y);
  }
  if (lower) {
    const float x = (width - lower->width) / 2.0f;
    const float y = sign_depth + gap + lower->height;
    place(box, std::move(*lower), x, y);
  }
  box.width = width + 0.1f * size;
  return box;
}

// The lower limit of an integral tucks under the slanted sign.
MathBox limits_at_side(MathBox&& sign, std::optional<MathBox>&& lower, std::optional<MathBox>&& upper, bool integral,
                       float size) {
  const float sign_width = sign.width;
  const float sign_height = sign.height;
  const float sign_depth = sign.depth;
  const float limits_width = std::fmax(std::fmax(0.0f, width_or_zero(upper)), width_or_zero(lower));
  MathBox box;
  place(box, std::move(sign), 0, 0);
  if (upper) {
    const float x = sign_width + (integral ? 0.0f : 0.04f * size);
    const float y = -(sign_height - 0.35f * size + std::fmin(upper->depth, 0.1f * size));
    place(box, std::move(*upper), x, y);
  }
  if (lower) {
    const float x = sign_width - (integral ? 0.18f * size : 0.0f);
    const float y = sign_depth - 0.1f * size + 0.5f * lower->height;
    place(box, std::move(*lower), x, y);
  }
  box.width = sign_width + limits_width + 0.12f * size;
  return box;
}

}  // namespace

MathBox big_operator(MathContext& context, std::string_view operator_text, const json::Value* lower,
                     const json::Value* upper, const MathStyle& style) {
  const float size = style.size;
  const MathStyle limits = script_style(style);
  std::optional<MathBox> low = layout_optional(context, lower, limits);
  std::optional<MathBox> high = layout_optional(context, upper, limits);
  const bool integral =
      std::find(std::begin(integral_signs), std::end(integral_signs), operator_text) != std::end(integral_signs);
  // A name such as lim or max is set as plain text and always takes its limits above
  // and below.
  if (uni::decode_valid(operator_text).size() > 1) {
    MathBox name = text_box(context, operator_text, draw::Family::Math, size, context.math_colour);
    return limits_above_below(std::move(name), std::move(low), std::move(high), size);
  }
  MathBox sign = operator_sign(context, operator_text, integral, style);
  if (style.display && !integral) return limits_above_below(std::move(sign), std::move(low), std::move(high), size);
  return limits_at_side(std::move(sign), std::move(low), std::move(high), integral, size);
}

}  // namespace typeset
