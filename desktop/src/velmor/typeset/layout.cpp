// Formula layout entry, text atoms and rows.
//
// Sections:
//   1. Text atoms     character classes, text_box
//   2. Rows           operator, punctuation and function-name spacing
//   3. Node kinds     one layout rule per kind, and the entry

#include "velmor/typeset/layout.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "velmor/typeset/stacks.hpp"
#include "velmor/typeset/strokes.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace typeset {

namespace {

// ---------------------------------------------------------------------------------------
// 1. Text atoms
// ---------------------------------------------------------------------------------------

// Atom extents come from these classes rather than the font's metrics, so that stacked
// constructions line up the same whatever font draws them.
constexpr std::u32string_view tall_characters = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view deep_characters = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";
static_assert(tall_characters.size() == 26 && deep_characters.size() == 28);

bool is_tall(char32_t c) {
  return uni::is_uppercase(c) || ascii::is_digit(c) || tall_characters.find(c) != std::u32string_view::npos;
}

bool is_deep(char32_t c) { return deep_characters.find(c) != std::u32string_view::npos; }

// A text without a glyph has no baseline of its own; this depth below its top stands in.
constexpr float fallback_baseline = 0.93f;

// ---------------------------------------------------------------------------------------
// 2. Rows
// ---------------------------------------------------------------------------------------

// Single-character operators that take binary spacing, and none where they stand unary.
constexpr std::u32string_view binary_operators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";
static_assert(binary_operators.size() == 19);

constexpr float binary_space = 0.22f;
constexpr float relation_space = 0.28f;  // every other operator text, unary or not
constexpr float reduced_spacing = 0.6f;  // operators in scripts and fraction parts
constexpr float punctuation_space = 0.17f;
constexpr float function_space = 0.2f;

// A row node's class for spacing: its kind, or "open" and "close" for bracket texts;
// empty before the first node.
constexpr std::string_view ordinary_classes[] = {"^", "_", "^_", "a", "d", "f", "g", "i", "k", "n", "q", "close"};
constexpr std::string_view unary_after[] = {"", "open", "o", "p", "s"};

template <std::size_t N>
bool is_one_of(std::string_view text, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

std::string_view class_of(const json::Value& node) {
  const std::string_view kind = node_kind(node);
  if (kind != "r") return kind;
  const std::string& text = node_text(node);
  if (text == "(" || text == "[" || text == "{") return "open";
  if (text == ")" || text == "]" || text == "}") return "close";
  return kind;
}

// Upright words of letters only ("sin", "ln", "dB") are function names.
bool is_function_name(const json::Value& node) {
  if (node_kind(node) != "r") return false;
  const std::u32string characters = uni::decode_valid(node_text(node));
  return characters.size() > 1 && std::all_of(characters.begin(), characters.end(), uni::is_alphabetic);
}

float operator_space(std::string_view text, std::string_view previous, float size, bool full) {
  const std::u32string characters = uni::decode_valid(text);
  const bool binary = characters.size() == 1 && binary_operators.find(characters[0]) != std::u32string_view::npos;
  const bool unary = is_one_of(previous, unary_after);
  const float factor = binary ? (unary ? 0.0f : binary_space) : relation_space;
  const float space = factor * size;
  return full ? space : space * reduced_spacing;
}

// ---------------------------------------------------------------------------------------
// 3. Node kinds
// ---------------------------------------------------------------------------------------

using Arguments = std::span<const json::Value>;

// A float from a JSON number; beyond the float range it is infinite rather than undefined.
float to_float(const json::Value& number) {
  const double value = number.to_double().value_or(0.0);
  constexpr float infinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) return value > 0 ? infinity : -infinity;
  return static_cast<float>(value);
}

MathBox upright_atom(MathContext& context, Arguments args, const MathStyle& style) {
  return text_box(context, args[0].as_string(), family_math, style.size, context.math_colour);
}

MathBox identifier(MathContext& context, Arguments args, const MathStyle& style) {
  const std::string& text = args[0].as_string();
  MathBox box = text_box(context, text, family_italic, style.size, context.math_colour);
  box.italic = uni::decode_valid(text).size() == 1;
  return box;
}

MathBox bold_symbol(MathContext& context, Arguments args, const MathStyle& style) {
  return text_box(context, args[0].as_string(), family_bold, style.size, context.math_colour);
}

MathBox prose(MathContext& context, Arguments args, const MathStyle& style) {
  return text_box(context, args[0].as_string(), family_prose, 0.94f * style.size, context.prose_colour);
}

MathBox space(MathContext&, Arguments args, const MathStyle& style) { return space_box(to_float(args[0]) * style.size); }

MathBox group(MathContext& context, Arguments args, const MathStyle& style) {
  return layout_row(context, args[0].as_array(), style);
}

// Only a bar flag written as the integer 0 (or -0) hides the bar; 0.0 does not.
MathBox fraction_node(MathContext& context, Arguments args, const MathStyle& style) {
  const bool hidden = args.size() >= 3 && args[2].to_int64() == 0;
  return fraction(context, args[0], args[1], hidden ? FractionBar::hidden : FractionBar::drawn, style);
}

MathBox subscript_node(MathContext& context, Arguments args, const MathStyle& style) {
  return scripts(context, args[0], &args[1], nullptr, style);
}

MathBox superscript_node(MathContext& context, Arguments args, const MathStyle& style) {
  return scripts(context, args[0], nullptr, &args[1], style);
}

MathBox both_scripts_node(MathContext& context, Arguments args, const MathStyle& style) {
  return scripts(context, args[0], &args[1], &args[2], style);
}

MathBox root_node(MathContext& context, Arguments args, const MathStyle& style) {
  return root(context, args[0], args.size() >= 2 ? &args[1] : nullptr, style);
}

MathBox delimited_node(MathContext& context, Arguments args, const MathStyle& style) {
  return delimited(context, args[0].as_string(), args[1].as_string(), layout(context, args[2], style), style.size);
}

MathBox big_operator_node(MathContext& context, Arguments args, const MathStyle& style) {
  const json::Value* lower = args[1].is_null() ? nullptr : &args[1];
  const json::Value* upper = args[2].is_null() ? nullptr : &args[2];
  return big_operator(context, args[0].as_string(), lower, upper, style);
}

MathBox accent_node(MathContext& context, Arguments args, const MathStyle& style) {
  return accent(context, args[0].as_string(), args[1], style);
}

MathBox matrix_node(MathContext& context, Arguments args, const MathStyle& style) {
  std::string_view alignment = "c";
  if (args.size() >= 4 && args[3].is_string()) alignment = args[3].as_string();
  return matrix(context, args[0].as_array(), args[1].as_string(), args[2].as_string(), alignment, style.size,
                style.base);
}

struct KindRule {
  std::string_view kind;
  MathBox (*lay_out)(MathContext& context, Arguments args, const MathStyle& style);
};

constexpr KindRule kind_rules[] = {
    {"n", upright_atom},      {"o", upright_atom},     {"p", upright_atom},      {"r", upright_atom},
    {"i", identifier},        {"k", bold_symbol},      {"t", prose},             {"s", space},
    {"g", group},             {"f", fraction_node},    {"_", subscript_node},    {"^", superscript_node},
    {"^_", both_scripts_node}, {"q", root_node},       {"d", delimited_node},    {"L", big_operator_node},
    {"a", accent_node},       {"m", matrix_node},
};

}  // namespace

std::string_view node_kind(const json::Value& node) { return node.as_array()[0].as_string(); }

const std::string& node_text(const json::Value& node) { return node.as_array()[1].as_string(); }

MathBox text_box(MathContext& context, std::string_view text, std::string_view family, float size, Colour colour) {
  SharedText laid_out = context.fonts.lay_out(text, family, size, colour);
  const float baseline = laid_out->first_baseline.value_or(fallback_baseline * size);
  const std::u32string characters = uni::decode_valid(text);
  MathBox box;
  box.width = laid_out->width;
  box.height = std::any_of(characters.begin(), characters.end(), is_tall) ? 0.74f * size : 0.54f * size;
  box.depth = std::any_of(characters.begin(), characters.end(), is_deep) ? 0.22f * size : 0.02f * size;
  box.items.push_back(Text{std::move(laid_out), {0, -baseline}});
  return box;
}

MathBox layout_row(MathContext& context, const json::Array& nodes, const MathStyle& style) {
  const float size = style.size;
  // Scripts and fraction parts set below the formula's size get tighter operators.
  const bool full = size >= 0.99f * style.base || style.display;
  RowBuilder row;
  std::string_view previous;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const json::Value& node = nodes[i];
    const std::string_view kind = node_kind(node);
    if (kind == "o") {
      const float space = operator_space(node_text(node), previous, size, full);
      row.skip(space);
      row.append(text_box(context, node_text(node), family_math, size, context.math_colour));
      row.skip(space);
      previous = kind;
      continue;
    }
    const bool function = is_function_name(node);
    if (function && is_one_of(previous, ordinary_classes)) row.skip(function_space * size);
    row.append(layout(context, node, style));
    if (kind == "p") row.skip(punctuation_space * size);
    if (function && i + 1 < nodes.size() && is_one_of(node_kind(nodes[i + 1]), ordinary_classes))
      row.skip(function_space * size);
    previous = class_of(node);
  }
  return std::move(row).finish();
}

MathBox layout(MathContext& context, const json::Value& node, const MathStyle& style) {
  const json::Array& items = node.as_array();
  const std::string_view kind = items[0].as_string();
  const Arguments args(items.data() + 1, items.size() - 1);
  for (const KindRule& rule : kind_rules)
    if (rule.kind == kind) return rule.lay_out(context, args, style);
  // `check_node` lets no other kind through.
  zelq::stop_thread("typeset::layout: a node of an unchecked kind");
}

}  // namespace typeset
