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

namespace typeset_test {

class FakeFonts : public typeset::FontService {
 public:
  typeset::SharedText lay_out(std::string_view text, draw::Family family, float size, typeset::Colour colour) override {
    auto laid_out = std::make_shared<typeset::LaidOutText>();
    laid_out->text = std::string(text);
    laid_out->family = family;
    laid_out->size = size;
    laid_out->colour = colour;
    laid_out->width = 0.5f * size * static_cast<float>(uni::char_count(text));
    // An empty text has no glyph and so no baseline.
    if (!text.empty()) laid_out->first_baseline = 0.8f * size;
    return laid_out;
  }
};

// How closely the tests compare the positions and sizes that the layout computes in floats.
inline constexpr float tolerance = 1e-4f;

// A formula style at the top of a formula: base = size.
inline typeset::MathStyle display_style(float size) { return {size, size, true}; }
inline typeset::MathStyle text_style(float size) { return {size, size, false}; }

// Parses a tree written as JSON text; it must pass the tree check.
inline json::Value tree(std::string_view text) {
  json::Value node = json::parse(text).value();
  const typeset::Check checked = typeset::check_node(node);
  EXPECT_TRUE(checked.ok()) << text << ": " << (checked.ok() ? "" : checked.error().text);
  return node;
}

struct Typesetter {
  FakeFonts fonts;
  typeset::MathContext context{fonts, 0xff000001u, 0xff000002u};

  typeset::MathBox lay(std::string_view text, const typeset::MathStyle& style) {
    return typeset::layout(context, tree(text), style);
  }
};

template <class Item>
std::vector<const Item*> items_of(const typeset::MathBox& box) {
  std::vector<const Item*> found;
  for (const typeset::MathItem& item : box.items)
    if (const Item* typed = std::get_if<Item>(&item)) found.push_back(typed);
  return found;
}

// The text item that shows this text; the test fails when there is none.
inline const typeset::Text& text_item(const typeset::MathBox& box, std::string_view text) {
  for (const typeset::Text* item : items_of<typeset::Text>(box))
    if (item->text->text == text) return *item;
  ADD_FAILURE() << "no text item " << text;
  static const typeset::Text none{std::make_shared<typeset::LaidOutText>(), {}};
  return none;
}

// Where a text item's first glyph sits on its baseline.
inline float baseline_of(const typeset::Text& item) { return item.top_left.y + 0.8f * item.text->size; }

}  // namespace typeset_test
