/*
 * Reads the few style properties the figure copy needs from a figure's style sheet and its
 * elements' attributes. read_sheet keeps only rules whose selector is one class. look_of starts
 * from the parent's Look and lets each later source overwrite the earlier: presentation
 * attributes, then matching class rules, then the style attribute. Every source goes through
 * apply, which sets only the fields Look holds, so an unknown property or an unusable value leaves
 * the inherited one in place.
 */
#include "velmor/compute/figure_looks.hpp"

#include <algorithm>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

// A length in user units, "px" allowed; none for anything else or for a value not above
// zero.
std::optional<double> positive_length(std::string_view value) {
  // The "px" is cut before trimming, so "12 px" reads as 12.
  const std::string_view number = value.ends_with("px") ? uni::trim(value.substr(0, value.size() - 2)) : value;
  const std::optional<double> length = numtext::parse_double(number);
  if (length && *length > 0.0) return length;
  return std::nullopt;
}

void apply(Look& look, std::string_view property, std::string_view value) {
  value = uni::trim(value);
  // Skipping keeps the value copied from the parent, which is how "inherit" and empty values keep
  // inheritance.
  if (value.empty() || value == "inherit") return;
  if (property == "fill") look.fill = std::string(value);
  // An empty stroke stands for none, so "none" is stored as empty.
  if (property == "stroke") look.stroke = value == "none" ? std::string() : std::string(value);
  if (property == "font-family") look.font_family = std::string(value);
  if (property == "font-weight") look.font_weight = std::string(value);
  if (property == "text-anchor") look.text_anchor = std::string(value);
  if (property == "font-size")
    if (const std::optional<double> size = positive_length(value)) look.font_size = *size;
  if (property == "stroke-width")
    if (const std::optional<double> width = positive_length(value)) look.stroke_width = *width;
}

// Declarations "property:value;..." applied in their order.
void apply_declarations(Look& look, std::string_view declarations) {
  std::size_t at = 0;
  while (at < declarations.size()) {
    // For the last declaration find gives npos, so clamping to the size makes it run to the end.
    // Setting at to size + 1 then stops the loop.
    const std::size_t end = std::min(declarations.find(';', at), declarations.size());
    const std::string_view declaration = declarations.substr(at, end - at);
    at = end + 1;
    // A piece without a colon, such as the empty one after a trailing ';', is passed over.
    const std::size_t colon = declaration.find(':');
    if (colon != std::string_view::npos)
      apply(look, uni::trim(declaration.substr(0, colon)), declaration.substr(colon + 1));
  }
}

}  // namespace

Sheet read_sheet(std::string_view css) {
  Sheet sheet;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = css.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : css.find('}', open);
    // Each rule runs from a '{' to the first '}' after it. Without a closing '}' the reading
    // stops, so an unclosed last rule is dropped.
    if (close == std::string_view::npos) break;
    const std::string_view selectors = css.substr(at, open - at);
    const std::string_view declarations = css.substr(open + 1, close - open - 1);
    at = close + 1;
    std::size_t from = 0;
    // With from allowed to equal the size, the selector after the last comma is read too. For ".a,
    // .b:hover {fill:red}" only "a" gets a rule, and the rules of one group share a copy of the
    // declarations.
    while (from <= selectors.size()) {
      const std::size_t comma = std::min(selectors.find(',', from), selectors.size());
      const std::string_view selector = uni::trim(selectors.substr(from, comma - from));
      from = comma + 1;
      const bool one_class = selector.size() >= 2 && selector.front() == '.' &&
                             selector.find_first_of(" .:>[#*+~", 1) == std::string_view::npos;
      if (one_class) sheet.push_back({std::string(selector.substr(1)), std::string(declarations)});
    }
  }
  return sheet;
}

std::vector<std::string_view> classes_of(const MarkupPiece& tag) {
  std::vector<std::string_view> classes;
  const std::string_view list = attribute(tag, "class").value_or("");
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && ascii::is_white_space(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !ascii::is_white_space(list[end])) ++end;
    if (end > at) classes.push_back(list.substr(at, end - at));
    at = end;
  }
  return classes;
}

bool has_class(const MarkupPiece& tag, std::string_view name) {
  const std::vector<std::string_view> classes = classes_of(tag);
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

Look look_of(const MarkupPiece& tag, const Look& parent, const Sheet& sheet) {
  Look look = parent;
  AttributeReader attributes(tag);
  std::optional<std::string> style;
  // The style attribute is held back wherever it stands among the attributes and is applied after
  // the class rules.
  while (const std::optional<Attribute> attribute = attributes.next()) {
    if (attribute->name == "style")
      style = without_references(attribute->value);
    else
      apply(look, attribute->name, without_references(attribute->value));
  }
  const std::vector<std::string_view> classes = classes_of(tag);
  // Rules apply in the sheet's order, so a later rule for any of the element's classes overrides
  // an earlier one.
  for (const ClassRule& rule : sheet)
    if (std::find(classes.begin(), classes.end(), rule.class_name) != classes.end())
      apply_declarations(look, rule.declarations);
  if (style) apply_declarations(look, *style);
  return look;
}

std::optional<double> number_attribute(const MarkupPiece& tag, std::string_view name) {
  const std::optional<std::string_view> value = attribute(tag, name);
  if (!value) return std::nullopt;
  return numtext::parse_double(uni::trim(*value));
}

}  // namespace compute
