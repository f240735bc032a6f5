#pragma once
// Formula layout without a toolkit: a font service whose texts are 0.5 em wide per
// character with the first baseline 0.8 em below their top, and helpers that lay out
// trees written as JSON text and pick items out of the boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor/typeset/box.hpp"
#include "velmor/typeset/layout.hpp"
#include "velmor/typeset/tree.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/unicode.hpp"

namespace math_test {

class FakeFonts : public math::FontService {
 public:
  math::SharedText lay_out(std::string_view text, std::string_view family, float size, math::Colour colour) override {
    auto laid_out = std::make_shared<math::LaidOutText>();
    laid_out->text = std::string(text);
    laid_out->family = std::string(family);
    laid_out->size = size;
    laid_out->colour = colour;
    laid_out->width = 0.5f * size * static_cast<float>(uni::char_count(text));
    // An empty text has no glyph and so no baseline.
    if (!text.empty()) laid_out->first_baseline = 0.8f * size;
    return laid_out;
  }
};

// A formula style at the top of a formula: base = size.
inline math::MathStyle display_style(float size) { return {size, size, true}; }
inline math::MathStyle text_style(float size) { return {size, size, false}; }

// Parses a tree written as JSON text; it must pass the tree check.
inline json::Value tree(std::string_view text) {
  json::Value node = json::parse(text).value();
  const math::Check checked = math::check_node(node);
  EXPECT_TRUE(checked.ok()) << text << ": " << (checked.ok() ? "" : checked.error().text);
  return node;
}

struct Typesetter {
  FakeFonts fonts;
  math::MathContext context{fonts, 0xff000001u, 0xff000002u};

  math::MathBox lay(std::string_view text, const math::MathStyle& style) {
    return math::layout(context, tree(text), style);
  }
};

template <class Item>
std::vector<const Item*> items_of(const math::MathBox& box) {
  std::vector<const Item*> found;
  for (const math::MathItem& item : box.items)
    if (const Item* typed = std::get_if<Item>(&item)) found.push_back(typed);
  return found;
}

// The text item that shows this text; the test fails when there is none.
inline const math::Text& text_item(const math::MathBox& box, std::string_view text) {
  for (const math::Text* item : items_of<math::Text>(box))
    if (item->text->text == text) return *item;
  ADD_FAILURE() << "no text item " << text;
  static const math::Text none{std::make_shared<math::LaidOutText>(), {}};
  return none;
}

// Where a text item's first glyph sits on its baseline.
inline float baseline_of(const math::Text& item) { return item.top_left.y + 0.8f * item.text->size; }

}  // namespace math_test
