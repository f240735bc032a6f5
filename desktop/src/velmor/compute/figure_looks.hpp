#pragma once
// What a figure's style sheet and attributes give its elements, as the window's copy of a
// figure reads them (legibility.hpp): the few properties it needs, through the cascade of
// inherited values, presentation attributes, the sheet's one-class rules and the style
// attribute.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/svg_markup.hpp"

namespace compute {

// A text whose colour no rule gives is drawn black, at the renderer's default size.
inline constexpr std::string_view default_fill = "#000000";
inline constexpr double default_font_size = 12.0;

// The properties the copy reads; all of them are inherited.
struct Look {
  std::string fill = std::string(default_fill);
  std::string stroke;  // none when empty
  double stroke_width = 1.0;
  std::string font_family;
  std::string font_weight;
  double font_size = default_font_size;
  std::string text_anchor;
};

// The rules of a style sheet with one class as their selector, in the sheet's order.
struct ClassRule {
  std::string class_name;
  std::string declarations;
};
using Sheet = std::vector<ClassRule>;

// The sheet's one-class rules; rules with other selectors are passed over.
Sheet read_sheet(std::string_view css);

// The classes of the tag's class attribute, in their order.
std::vector<std::string_view> classes_of(const MarkupPiece& tag);
bool has_class(const MarkupPiece& tag, std::string_view name);

// The look of an element: its parent's, then its presentation attributes, then the sheet's
// rules for its classes, then its style attribute, as the style cascade orders them.
Look look_of(const MarkupPiece& tag, const Look& parent, const Sheet& sheet);

// The attribute's value as a number; none when it is missing or not a number.
std::optional<double> number_attribute(const MarkupPiece& tag, std::string_view name);

}  // namespace compute
