/*
 * Produces the SVG fragments that the window's copy of a figure inserts: colour texts, rounded
 * plates under texts and legend swatches, a whole-document background and an opaque copy of
 * fill-only swatches. Boxes come from a tag's numeric attributes and from font measurements
 * (text_ink via figure_fonts), and text_plate or swatch_plate widens them. plate then writes a box
 * in the coordinates of the element it lies under by copying that element's transform. Colours
 * written into style attributes pass through hex or usable_colour.
 */
#include "velmor/compute/figure_additions.hpp"

#include <cstdio>
#include <vector>

#include "velmor/compute/figure_fonts.hpp"
#include "velmor/compute/path_data.hpp"
#include "velmor/compute/svg_guard.hpp"

namespace compute {
namespace {

// The colour without its alpha digits: "#18a87440" gives "#18a874".
std::string_view opaque(std::string_view colour) {
  // Named colours such as "red" pass unchanged; a five-character "#rgba" gives "#rgb"; other
  // lengths are kept whole.
  if (!colour.starts_with('#')) return colour;
  if (colour.size() == 9) return colour.substr(0, 7);
  if (colour.size() == 5) return colour.substr(0, 4);
  return colour;
}

}  // namespace

std::string hex(draw::Rgba colour) {
  char text[8];
  // Eight bytes hold '#', six digits and the terminator; red 24, green 168, blue 116 gives
  // "#18a874".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

std::string usable_colour(std::string_view colour) {
  // Characters that could end the attribute, start markup or break the style rule are refused, and
  // an empty colour also falls back to default_fill.
  if (colour.empty() || colour.find_first_of("\"'<>&{};") != std::string_view::npos) return std::string(default_fill);
  return std::string(colour);
}

std::string plate(const Box& box, draw::Rgba background, const MarkupPiece& under) {
  // Width and height come from the box sides, so the box must have right ≥ left and bottom ≥ top
  // to give a non-negative size.
  std::string rect = "<rect x=\"" + short_number(box.left) + "\" y=\"" + short_number(box.top) + "\" width=\"" +
                     short_number(box.right - box.left) + "\" height=\"" + short_number(box.bottom - box.top) +
                     "\" rx=\"" + short_number(plate_corner) + "\"";
  AttributeReader attributes(under);
  // Only the transform is copied, keeping its original quote character so that its value needs no
  // re-escaping.
  while (const std::optional<Attribute> attribute = attributes.next())
    if (attribute->name == "transform")
      rect += " transform=" + std::string(1, attribute->quote) + std::string(attribute->value) + attribute->quote;
  return rect + " style=\"fill:" + hex(background) + ";stroke:none\"/>";
}

std::string background(const MarkupPiece& root, draw::Rgba colour) {
  std::string box = R"(x="0" y="0" width="100%" height="100%")";
  // A missing viewBox reads as empty text. Only a whole list of exactly four numbers, such as "0 0
  // 640 480", replaces the 100% viewport box.
  const NumberList view_box = read_numbers(attribute(root, "viewBox").value_or(""));
  const std::vector<double>& numbers = view_box.numbers;
  if (view_box.whole && numbers.size() == 4)
    box = "x=\"" + short_number(numbers[0]) + "\" y=\"" + short_number(numbers[1]) + "\" width=\"" +
          short_number(numbers[2]) + "\" height=\"" + short_number(numbers[3]) + "\"";
  return "<rect " + box + " style=\"fill:" + hex(colour) + ";stroke:none\"/>";
}

std::optional<Box> text_ink(const MarkupPiece& tag, const Look& look, std::string_view content, double below) {
  const std::optional<double> x = number_attribute(tag, "x");
  const std::optional<double> baseline = number_attribute(tag, "y");
  const Extent extent = extent_of(laid_out(content), face_of(look.font_family, look.font_weight));
  // There is no box when x or y is missing or not a number, or when the text has no ink, such as
  // only spaces.
  if (!x || !baseline || !extent.inked) return std::nullopt;
  const double y = *baseline + below;
  // Measurements are in em, scaled by font size: an advance of 5.2 em at size 12 gives 62.4 units.
  const double width = extent.advance * look.font_size;
  const double start = text_start(*x, width, look.text_anchor);
  // Font ink runs upward from the baseline, so it is subtracted to reach SVG's downward y. Ink top
  // 0.7 em at size 10 on baseline 50 gives top 43.
  return Box{start, y - extent.top * look.font_size, start + width, y - extent.bottom * look.font_size};
}

Box text_plate(const Box& ink) {
  return {ink.left - plate_margin_x, ink.top - plate_margin_y, ink.right + plate_margin_x,
          ink.bottom + plate_margin_y};
}

std::optional<Box> swatch_plate(const MarkupPiece& swatch) {
  const std::optional<double> x = number_attribute(swatch, "x");
  const std::optional<double> y = number_attribute(swatch, "y");
  const std::optional<double> width = number_attribute(swatch, "width");
  const std::optional<double> height = number_attribute(swatch, "height");
  if (!x || !y || !width || !height) return std::nullopt;
  // A swatch at 10,20 of size 12 by 8 gives the box from 8,18 to 24,30.
  return Box{*x - swatch_margin, *y - swatch_margin, *x + *width + swatch_margin, *y + *height + swatch_margin};
}

std::string full_strength(const MarkupPiece& swatch, const Look& look) {
  // A swatch with any stroke, or with fill "none", gets no copy.
  if (!look.stroke.empty() || look.fill == "none") return {};
  std::string rect = "<rect";
  AttributeReader attributes(swatch);
  // Only geometry attributes are copied, so the copy drops the swatch's own style and opacity.
  while (const std::optional<Attribute> attribute = attributes.next())
    for (const std::string_view geometry : {"x", "y", "width", "height", "rx", "ry", "transform"})
      if (attribute->name == geometry)
        rect += " " + std::string(geometry) + "=" + attribute->quote + std::string(attribute->value) + attribute->quote;
  // The fill loses its alpha digits before the usable_colour check, which is what makes it full
  // strength.
  return rect + " style=\"fill:" + usable_colour(opaque(look.fill)) + "\"/>";
}

}  // namespace compute
