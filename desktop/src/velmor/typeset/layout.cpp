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

// Kinds that stand for a value: a function name takes a space next to them.
bool is_ordinary(NodeKind kind) {
  switch (kind) {
    case NodeKind::Superscript:
    case NodeKind::Subscript:
    case NodeKind::Scripts:
    case NodeKind::Accent:
    case NodeKind::Delimited:
    case NodeKind::Fraction:
    case NodeKind::Group:
    case NodeKind::Identifier:
    case NodeKind::BoldSymbol:
    case NodeKind::Number:
    case NodeKind::Root: return true;
    default: return false;
  }
}

// What a row's previous node was, for spacing: nothing yet, an opening or closing bracket
// (an upright bracket text), an operator, punctuation, a space, a node of an ordinary
// kind, or any other.
enum class RowClass { Start, Open, Close, Operator, Punctuation, Space, Ordinary, Other };

RowClass class_of(const json::Value& node) {
  switch (const NodeKind kind = node_kind(node)) {
    case NodeKind::Upright: {
      const std::string& text = node_text(node);
      if (text == "(" || text == "[" || text == "{") return RowClass::Open;
      if (text == ")" || text == "]" || text == "}") return RowClass::Close;
      return RowClass::Other;
    }
    case NodeKind::Operator: return RowClass::Operator;
    case NodeKind::Punctuation: return RowClass::Punctuation;
    case NodeKind::Space: return RowClass::Space;
    default: return is_ordinary(kind) ? RowClass::Ordinary : RowClass::Other;
  }
}

// A function name after a value, or after a closing bracket, is set apart from it.
bool ends_a_value(RowClass previous) { return previous == RowClass::Ordinary || previous == RowClass::Close; }

// A binary operator where no value stands before it is a sign: no space.
bool makes_unary(RowClass previous) {
  return previous == RowClass::Start || previous == RowClass::Open || previous == RowClass::Operator ||
         previous == RowClass::Punctuation || previous == RowClass::Space;
}

// Upright words of letters only ("sin", "ln", "dB") are function names.
bool is_function_name(const json::Value& node) {
  if (node_kind(node) != NodeKind::Upright) return false;
  const std::u32string characters = uni::decode_valid(node_text(node));
  return characters.size() > 1 && std::all_of(characters.begin(), characters.end(), uni::is_alphabetic);
}

float operator_space(std::string_view text, RowClass previous, float size, bool full) {
  const std::u32string characters = uni::decode_valid(text);
  const bool binary = characters.size() == 1 && binary_operators.find(characters[0]) != std::u32string_view::npos;
  const bool unary = makes_unary(previous);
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
  return text_box(context, args[0].as_string(), draw::Family::Math, style.size, context.math_colour);
}

MathBox identifier(MathContext& context, Arguments args, const MathStyle& style) {
  const std::string& text = args[0].as_string();
  MathBox box = text_box(context, text, draw::Family::MathItalic, style.size, context.math_colour);
  box.italic = uni::decode_valid(text).size() == 1;
  return box;
}

MathBox bold_symbol(MathContext& context, Arguments args, const MathStyle& style) {
  return text_box(context, args[0].as_string(), draw::Family::MathBold, style.size, context.math_colour);
}

MathBox prose(MathContext& context, Arguments args, const MathStyle& style) {
  return text_box(context, args[0].as_string(), draw::Family::Proportional, 0.94f * style.size, context.prose_colour);
}

MathBox space(MathContext&, Arguments args, const MathStyle& style) { return space_box(to_float(args[0]) * style.size); }

MathBox group(MathContext& context, Arguments args, const MathStyle& style) {
  return layout_row(context, args[0].as_array(), style);
}

// Only a bar flag written as the integer 0 (or -0) hides the bar; 0.0 does not.
MathBox fraction_node(MathContext& context, Arguments args, const MathStyle& style) {
  const bool hidden = args.size() >= 3 && args[2].to_int64() == 0;
  return fraction(context, args[0], args[1], hidden ? FractionBar::Hidden : FractionBar::Drawn, style);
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
  const MatrixColumns columns =
      args.size() >= 4 && args[3].is_string() ? matrix_columns(args[3].as_string()) : MatrixColumns::Centred;
  return matrix(context, args[0].as_array(), args[1].as_string(), args[2].as_string(), columns, style.size, style.base);
}

using KindRule = MathBox (*)(MathContext& context, Arguments args, const MathStyle& style);

// In the order of NodeKind.
constexpr KindRule kind_rules[] = {
    identifier,         // Identifier
    bold_symbol,        // BoldSymbol
    upright_atom,       // Number
    upright_atom,       // Operator
    upright_atom,       // Punctuation
    upright_atom,       // Upright
    prose,              // Prose
    group,              // Group
    space,              // Space
    fraction_node,      // Fraction
    subscript_node,     // Subscript
    superscript_node,   // Superscript
    both_scripts_node,  // Scripts
    root_node,          // Root
    delimited_node,     // Delimited
    big_operator_node,  // BigOperator
    accent_node,        // Accent
    matrix_node,        // Matrix
};
static_assert(std::size(kind_rules) == static_cast<std::size_t>(NodeKind::Matrix) + 1);

}  // namespace

MathBox text_box(MathContext& context, std::string_view text, draw::Family family, float size, Colour colour) {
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
  RowClass previous = RowClass::Start;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const json::Value& node = nodes[i];
    const NodeKind kind = node_kind(node);
    if (kind == NodeKind::Operator) {
      const float space = operator_space(node_text(node), previous, size, full);
      row.skip(space);
      row.append(text_box(context, node_text(node), draw::Family::Math, size, context.math_colour));
      row.skip(space);
      previous = RowClass::Operator;
      continue;
    }
    const bool function = is_function_name(node);
    if (function && ends_a_value(previous)) row.skip(function_space * size);
    row.append(layout(context, node, style));
    if (kind == NodeKind::Punctuation) row.skip(punctuation_space * size);
    if (function && i + 1 < nodes.size() && is_ordinary(node_kind(nodes[i + 1]))) row.skip(function_space * size);
    previous = class_of(node);
  }
  return std::move(row).finish();
}

MathBox layout(MathContext& context, const json::Value& node, const MathStyle& style) {
  const json::Array& items = node.as_array();
  const Arguments args(items.data() + 1, items.size() - 1);
  return kind_rules[static_cast<std::size_t>(node_kind(node))](context, args, style);
}

}  // namespace typeset
