// The window's copy of a figure document (legibility.hpp).
//
//   looks          what the style sheet and the attributes give an element
//   faces          a text's extent in the face the renderer draws it in
//   added markup   the background, plates, full-strength swatches and stroked thin glyphs
//   the copy       the document written piece by piece

#include "velmor/compute/legibility.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "velmor/compute/svg_guard.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "velmor/draw/fonts.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

// The kit's classes: the plot frame, the legend label that follows its swatch at once, and
// the marks of points, which labels are placed beside (markers and dots).
constexpr std::string_view frame_class = "zelqp-f";
constexpr std::string_view legend_label_class = "zelqp-lt";
constexpr std::array<std::string_view, 5> point_mark_classes{"zelqp-m", "zelqp-d", "zelqp-d2", "zelqp-d3", "zelqp-d4"};
// A text whose colour no rule gives is drawn black, at the renderer's default size.
constexpr std::string_view default_fill = "#000000";
constexpr double default_font_size = 12.0;

// A text's plate reaches this far beyond its advance on either side and beyond its ink
// above and below, SVG units; a swatch's plate this far around the swatch.
constexpr double plate_margin_x = 3.0;
constexpr double plate_margin_y = 2.0;
constexpr double swatch_margin = 2.0;
constexpr double plate_corner = 3.0;
// The thin glyphs and the thickness each is stroked to, in units of its text's font size:
// the thickness at which it shows in the smallest window as strongly as the letters'
// stems, measured on the values line in DejaVu Sans Mono, whose underscore is 0.039 thick
// (stroked by 0.08 em), hyphen 0.080 (by 0.08 em, so short a glyph needs more to show)
// and point 0.149 (by 0.04 em).
struct ThinGlyph {
  char32_t glyph;
  std::string_view utf8;
  double thickness_em;
};
constexpr std::array<ThinGlyph, 4> thin_glyphs{
    {{U'_', "_", 0.12}, {U'-', "-", 0.16}, {U'\u2212', "\u2212", 0.16}, {U'.', ".", 0.19}}};
// A thinner stroke would change nothing one can see.
constexpr double least_stroke_em = 0.01;

// ---------------------------------------------------------------------------------------
// Looks

// The properties the copy reads; all of them are inherited.
struct Look {
  std::string fill = std::string(default_fill);
  std::string stroke;  // none when empty
  std::string font_family;
  std::string font_weight;
  double font_size = default_font_size;
  std::string text_anchor;
};

void apply(Look& look, std::string_view property, std::string_view value) {
  value = uni::trim(value);
  if (value.empty() || value == "inherit") return;
  if (property == "fill") look.fill = std::string(value);
  if (property == "stroke") look.stroke = value == "none" ? std::string() : std::string(value);
  if (property == "font-family") look.font_family = std::string(value);
  if (property == "font-weight") look.font_weight = std::string(value);
  if (property == "text-anchor") look.text_anchor = std::string(value);
  if (property == "font-size") {
    const std::string_view number = value.ends_with("px") ? uni::trim(value.substr(0, value.size() - 2)) : value;
    if (const std::optional<double> size = numtext::parse_double(number); size && *size > 0.0) look.font_size = *size;
  }
}

// Declarations "property:value;..." applied in their order.
void apply_declarations(Look& look, std::string_view declarations) {
  std::size_t at = 0;
  while (at < declarations.size()) {
    const std::size_t end = std::min(declarations.find(';', at), declarations.size());
    const std::string_view declaration = declarations.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = declaration.find(':');
    if (colon != std::string_view::npos)
      apply(look, uni::trim(declaration.substr(0, colon)), declaration.substr(colon + 1));
  }
}

// The rules of the style sheet with one class as their selector, in the sheet's order;
// rules with other selectors are passed over.
struct ClassRule {
  std::string class_name;
  std::string declarations;
};
using Sheet = std::vector<ClassRule>;

Sheet read_sheet(std::string_view css) {
  Sheet sheet;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = css.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : css.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view selectors = css.substr(at, open - at);
    const std::string_view declarations = css.substr(open + 1, close - open - 1);
    at = close + 1;
    std::size_t from = 0;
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
    while (at < list.size() && uni::is_ascii_white_space(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !uni::is_ascii_white_space(list[end])) ++end;
    if (end > at) classes.push_back(list.substr(at, end - at));
    at = end;
  }
  return classes;
}

bool has_class(const MarkupPiece& tag, std::string_view name) {
  const std::vector<std::string_view> classes = classes_of(tag);
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

// The look of an element: its parent's, then its presentation attributes, then the sheet's
// rules for its classes, then its style attribute, as the style cascade orders them.
Look look_of(const MarkupPiece& tag, const Look& parent, const Sheet& sheet) {
  Look look = parent;
  AttributeReader attributes(tag);
  std::optional<std::string> style;
  while (const std::optional<Attribute> attribute = attributes.next()) {
    if (attribute->name == "style")
      style = without_references(attribute->value);
    else
      apply(look, attribute->name, without_references(attribute->value));
  }
  const std::vector<std::string_view> classes = classes_of(tag);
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

bool is_plot_frame(const MarkupPiece& tag) {
  return tag.name == "rect" && uni::trim(attribute(tag, "class").value_or("")) == frame_class &&
         number_attribute(tag, "x") == figures::frame_left && number_attribute(tag, "y") == figures::frame_top &&
         number_attribute(tag, "width") == figures::frame_width &&
         number_attribute(tag, "height") == figures::frame_height;
}

// Whether the element's position (x and y, or a circle's centre) lies inside the frame.
bool inside_plot_frame(const MarkupPiece& tag) {
  const bool circle = tag.name == "circle";
  const std::optional<double> x = number_attribute(tag, circle ? "cx" : "x");
  const std::optional<double> y = number_attribute(tag, circle ? "cy" : "y");
  return x && y && *x >= figures::frame_left && *x <= figures::frame_right && *y >= figures::frame_top &&
         *y <= figures::frame_bottom;
}

bool is_point_mark(const MarkupPiece& tag) {
  if (tag.name != "circle") return false;
  for (const std::string_view name : classes_of(tag))
    if (std::find(point_mark_classes.begin(), point_mark_classes.end(), name) != point_mark_classes.end()) return true;
  return false;
}

// A colour that can be written into a style attribute as it is; black for anything else
// (a value quoted or holding markup would break the document).
std::string usable_colour(std::string_view colour) {
  if (colour.empty() || colour.find_first_of("\"'<>&{};") != std::string_view::npos) return std::string(default_fill);
  return std::string(colour);
}

// ---------------------------------------------------------------------------------------
// Faces

// The faces the renderer draws figure texts in, as its font rules pick them (render.cpp):
// the first family of the list that the rules know, DejaVu Sans for none; Bold for a
// sans-serif text from weight 600 on.
draw::Face face_of(const Look& look) {
  std::string_view families = look.font_family;
  while (!families.empty()) {
    const std::size_t comma = std::min(families.find(','), families.size());
    std::string_view family = uni::trim(families.substr(0, comma));
    families = comma < families.size() ? families.substr(comma + 1) : std::string_view();
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\''))
      family = family.substr(1, family.size() - 2);
    if (family == "monospace" || family == "DejaVu Sans Mono") return draw::Face::Mono;
    if (family == "serif" || family == "sans-serif" || family == "DejaVu Sans") break;
  }
  const std::string_view weight = look.font_weight;
  const bool bold = weight == "bold" || weight == "bolder" || numtext::parse_double(weight).value_or(400.0) >= 600.0;
  return bold ? draw::Face::Bold : draw::Face::Sans;
}

struct FontMetrics {
  stbtt_fontinfo info{};
  double per_em = 0.0;  // em per font unit
  bool ready = false;
};

const FontMetrics& metrics(draw::Face face) {
  static const std::array<FontMetrics, 3> faces = [] {
    std::array<FontMetrics, 3> made;
    const draw::Face order[] = {draw::Face::Sans, draw::Face::Bold, draw::Face::Mono};
    for (std::size_t i = 0; i < made.size(); ++i) {
      const std::string_view bytes = draw::embedded_font(order[i]).bytes;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      made[i].ready = stbtt_InitFont(&made[i].info, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
      if (made[i].ready) made[i].per_em = stbtt_ScaleForMappingEmToPixels(&made[i].info, 1.0f);
    }
    return made;
  }();
  return faces[face == draw::Face::Bold ? 1 : face == draw::Face::Mono ? 2 : 0];
}

// A run of text as drawn at a font size of 1: its advance, and how far its ink and the
// baseline reach above the baseline (top) and below it (bottom, negative).
struct Extent {
  double advance = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  bool inked = false;
};

// The extent of a text as the renderer sets it: its characters in the face, a character
// the face lacks in DejaVu Sans (the rules' fallback), pairs kerned.
Extent extent_of(std::u32string_view text, draw::Face face) {
  Extent extent;
  const FontMetrics* previous_font = nullptr;
  int previous_glyph = 0;
  for (const char32_t c : text) {
    const FontMetrics* font = &metrics(face);
    int glyph = font->ready ? stbtt_FindGlyphIndex(&font->info, static_cast<int>(c)) : 0;
    if (glyph == 0 && face != draw::Face::Sans) {
      font = &metrics(draw::Face::Sans);
      glyph = font->ready ? stbtt_FindGlyphIndex(&font->info, static_cast<int>(c)) : 0;
    }
    if (!font->ready) continue;
    if (font == previous_font && previous_glyph != 0)
      extent.advance += stbtt_GetGlyphKernAdvance(&font->info, previous_glyph, glyph) * font->per_em;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetGlyphBox(&font->info, glyph, &x0, &y0, &x1, &y1) && y1 > y0) {
      extent.top = std::max(extent.top, y1 * font->per_em);
      extent.bottom = std::min(extent.bottom, y0 * font->per_em);
      extent.inked = true;
    }
    extent.advance += advance * font->per_em;
    previous_font = font;
    previous_glyph = glyph;
  }
  return extent;
}

// Character data as the renderer lays it out: every white space character a blank, runs
// of blanks one, none at either end.
std::u32string laid_out(std::string_view data) {
  std::u32string out;
  for (const char32_t c : uni::decode_valid(without_references(data))) {
    const bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != U' ')
      out += U' ';
  }
  if (!out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

// ---------------------------------------------------------------------------------------
// Added markup

std::string hex(draw::Rgba colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

struct Box {
  double left, top, right, bottom;
};

// A plate: the box, rounded, in the background colour, in the coordinates of the element
// it lies under (its transform, when it has one).
std::string plate(const Box& box, draw::Rgba background, const MarkupPiece& under) {
  std::string rect = "<rect x=\"" + short_number(box.left) + "\" y=\"" + short_number(box.top) + "\" width=\"" +
                     short_number(box.right - box.left) + "\" height=\"" + short_number(box.bottom - box.top) +
                     "\" rx=\"" + short_number(plate_corner) + "\"";
  AttributeReader attributes(under);
  while (const std::optional<Attribute> attribute = attributes.next())
    if (attribute->name == "transform")
      rect += " transform=" + std::string(1, attribute->quote) + std::string(attribute->value) + attribute->quote;
  return rect + " style=\"fill:" + hex(background) + ";stroke:none\"/>";
}

// The background of the whole document, in its own coordinates: its view box, else its
// viewport.
std::string background(const MarkupPiece& root, draw::Rgba colour) {
  std::string box = R"(x="0" y="0" width="100%" height="100%")";
  std::vector<double> numbers;
  std::string_view view_box = attribute(root, "viewBox").value_or("");
  while (!view_box.empty()) {
    const std::size_t end = std::min(view_box.find_first_of(" \t\n\r,"), view_box.size());
    if (end > 0) numbers.push_back(numtext::parse_double(view_box.substr(0, end)).value_or(0.0));
    view_box = end < view_box.size() ? view_box.substr(end + 1) : std::string_view();
  }
  if (numbers.size() == 4)
    box = "x=\"" + short_number(numbers[0]) + "\" y=\"" + short_number(numbers[1]) + "\" width=\"" +
          short_number(numbers[2]) + "\" height=\"" + short_number(numbers[3]) + "\"";
  return "<rect " + box + " style=\"fill:" + hex(colour) + ";stroke:none\"/>";
}

// The plate under a text of that content; none for a text without ink or position.
std::optional<Box> text_plate(const MarkupPiece& tag, const Look& look, std::string_view content) {
  const std::optional<double> x = number_attribute(tag, "x");
  const std::optional<double> y = number_attribute(tag, "y");
  const Extent extent = extent_of(laid_out(content), face_of(look));
  if (!x || !y || !extent.inked) return std::nullopt;
  const double width = extent.advance * look.font_size;
  const double start = look.text_anchor == "middle" ? *x - width / 2 : look.text_anchor == "end" ? *x - width : *x;
  return Box{start - plate_margin_x, *y - extent.top * look.font_size - plate_margin_y, start + width + plate_margin_x,
             *y - extent.bottom * look.font_size + plate_margin_y};
}

std::optional<Box> swatch_plate(const MarkupPiece& swatch) {
  const std::optional<double> x = number_attribute(swatch, "x");
  const std::optional<double> y = number_attribute(swatch, "y");
  const std::optional<double> width = number_attribute(swatch, "width");
  const std::optional<double> height = number_attribute(swatch, "height");
  if (!x || !y || !width || !height) return std::nullopt;
  return Box{*x - swatch_margin, *y - swatch_margin, *x + *width + swatch_margin, *y + *height + swatch_margin};
}

// The colour without its alpha digits: "#18a87440" gives "#18a874".
std::string_view opaque(std::string_view colour) {
  if (!colour.starts_with('#')) return colour;
  if (colour.size() == 9) return colour.substr(0, 7);
  if (colour.size() == 5) return colour.substr(0, 4);
  return colour;
}

// Under a swatch that is only a fill, the same rectangle with that fill at full strength;
// nothing for any other swatch.
std::string full_strength(const MarkupPiece& swatch, const Look& look) {
  if (!look.stroke.empty() || look.fill == "none") return {};
  std::string rect = "<rect";
  AttributeReader attributes(swatch);
  while (const std::optional<Attribute> attribute = attributes.next())
    for (const std::string_view geometry : {"x", "y", "width", "height", "rx", "ry", "transform"})
      if (attribute->name == geometry)
        rect += " " + std::string(geometry) + "=" + attribute->quote + std::string(attribute->value) + attribute->quote;
  return rect + " style=\"fill:" + usable_colour(opaque(look.fill)) + "\"/>";
}

// The width of the stroke, in units of the font size, that brings the glyph of the face to
// its thickness (half of it on each side); 0 for a glyph as thick already, or nearly.
double thickening_em(const ThinGlyph& thin, draw::Face face) {
  const FontMetrics& font = metrics(face);
  if (!font.ready) return 0.0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!stbtt_GetCodepointBox(&font.info, static_cast<int>(thin.glyph), &x0, &y0, &x1, &y1)) return 0.0;
  const double stroke = thin.thickness_em - (y1 - y0) * font.per_em;
  return stroke >= least_stroke_em ? stroke : 0.0;
}

// The thin glyph that starts the text; none for another character.
const ThinGlyph* thin_glyph_at(std::string_view text) {
  for (const ThinGlyph& thin : thin_glyphs)
    if (text.starts_with(thin.utf8)) return &thin;
  return nullptr;
}

// Character data of a text in that colour and face with each run of one thin glyph that
// is thinner in the face than its thickness in a span stroked in the text's colour;
// references are passed over whole.
void append_text_data(std::string& out, std::string_view data, std::string_view fill, draw::Face face) {
  std::size_t at = 0;
  std::size_t copied = 0;
  while (at < data.size()) {
    const ThinGlyph* thin = thin_glyph_at(data.substr(at));
    const double stroke = thin ? thickening_em(*thin, face) : 0.0;
    if (stroke <= 0.0) {
      at = data[at] == '&' ? std::min(data.find(';', at), data.size()) : at + 1;
      continue;
    }
    std::size_t end = at;
    while (data.substr(end).starts_with(thin->utf8)) end += thin->utf8.size();
    out += data.substr(copied, at - copied);
    out += "<tspan style=\"stroke:";
    out += fill;
    out += ";stroke-width:" + numtext::fixed(stroke, 3) + "em;stroke-linejoin:miter;stroke-linecap:butt\">";
    out += data.substr(at, end - at);
    out += "</tspan>";
    at = copied = end;
  }
  out += data.substr(copied);
}

// ---------------------------------------------------------------------------------------
// The copy

// What the pieces before the copy need: the first style sheet and whether the figures'
// plot frame is drawn.
struct Preview {
  Sheet sheet;
  bool framed = false;
};

Preview preview(std::string_view svg) {
  Preview found;
  std::string css;
  int sheets = 0;  // 1 inside the first style element, 2 after it
  MarkupReader reader(svg);
  while (const std::optional<MarkupPiece> piece = reader.next()) {
    if (piece->opens() && piece->name == "rect" && is_plot_frame(*piece)) found.framed = true;
    if (sheets == 0 && piece->kind == MarkupKind::StartTag && piece->name == "style") sheets = 1;
    if (sheets == 1 && piece->kind == MarkupKind::EndTag && piece->name == "style") sheets = 2;
    if (sheets == 1 && piece->kind == MarkupKind::Text) css += without_references(piece->text);
    if (sheets == 1 && piece->kind == MarkupKind::CData) css += piece->content;
  }
  found.sheet = read_sheet(css);
  return found;
}

class LegibleCopy {
 public:
  LegibleCopy(std::string_view svg, draw::Rgba background) : reader_(svg), background_(background) {
    Preview found = preview(svg);
    sheet_ = std::move(found.sheet);
    framed_ = found.framed;
    out_.reserve(svg.size() + svg.size() / 4);
  }

  std::string take() && {
    while (const std::optional<MarkupPiece> piece = reader_.next()) {
      switch (piece->kind) {
        case MarkupKind::Text:
          if (in_text())
            append_text_data(*sink_, piece->text, usable_colour(open_.back().look.fill), face_of(open_.back().look));
          else
            *sink_ += piece->text;
          break;
        case MarkupKind::StartTag:
        case MarkupKind::EmptyTag: start(*piece); break;
        case MarkupKind::EndTag: end(*piece); break;
        default: *sink_ += piece->text;
      }
    }
    write_lifted();  // a document without its end tag
    return std::move(out_);
  }

 private:
  struct Open {
    Look look;
    bool in_text = false;
    bool lifted = false;  // the element whose end ends the lifting
  };

  const Look& parent_look() const { return open_.empty() ? root_look_ : open_.back().look; }
  bool in_text() const { return !open_.empty() && open_.back().in_text; }
  // An element inside the frame that is a child of the document is drawn last.
  bool lifts(const MarkupPiece& tag) const { return framed_ && open_.size() == 1 && inside_plot_frame(tag); }

  void start(const MarkupPiece& tag) {
    // Only containers pass their looks on; of the other elements only texts and swatches
    // need theirs.
    const bool looked = tag.kind == MarkupKind::StartTag || tag.name == "text" || tag.name == "rect";
    const Look look = looked ? look_of(tag, parent_look(), sheet_) : Look{};
    bool lifting = false;
    if (tag.name == "text" && !in_text() && framed_ && inside_plot_frame(tag)) {
      lifting = lifts(tag);
      const std::string content = tag.kind == MarkupKind::StartTag ? content_after(reader_) : std::string();
      if (const std::optional<Box> box = text_plate(tag, look, content))
        (lifting ? plates_ : *sink_) += plate(*box, background_, tag);
    } else if (tag.name == "rect" && !in_text()) {
      if (const std::optional<MarkupPiece> label = legend_label_after(tag)) {
        lifting = lifts(*label);
        if (const std::optional<Box> box = swatch_plate(tag))
          (lifting ? plates_ : *sink_) += plate(*box, background_, tag);
        (lifting ? items_ : *sink_) += full_strength(tag, look);
      }
    } else if (is_point_mark(tag)) {
      // Over the plates of the labels beside it.
      lifting = lifts(tag);
    }
    if (lifting) sink_ = &items_;
    *sink_ += tag.text;
    if (open_.empty() && tag.kind == MarkupKind::StartTag) *sink_ += background(tag, background_);
    if (tag.kind == MarkupKind::StartTag)
      open_.push_back({look, in_text() || tag.name == "text", lifting});
    else if (lifting)
      sink_ = &out_;
  }

  void end(const MarkupPiece& tag) {
    if (open_.empty()) {
      *sink_ += tag.text;
      return;
    }
    const bool ends_lifting = open_.back().lifted;
    open_.pop_back();
    if (open_.empty()) write_lifted();  // before the document's end tag
    *sink_ += tag.text;
    if (ends_lifting) sink_ = &out_;
  }

  void write_lifted() {
    out_ += plates_;
    out_ += items_;
    plates_.clear();
    items_.clear();
  }

  // The character data of the element whose start tag the reader has just read, its
  // descendants' included.
  static std::string content_after(MarkupReader reader) {
    std::string content;
    int depth = 1;
    while (depth > 0) {
      const std::optional<MarkupPiece> piece = reader.next();
      if (!piece) break;
      if (piece->kind == MarkupKind::StartTag) ++depth;
      if (piece->kind == MarkupKind::EndTag) --depth;
      if (piece->kind == MarkupKind::Text) content += piece->text;
      // Written back as character data, so that it is read once more as such.
      if (piece->kind == MarkupKind::CData)
        for (const char c : piece->content) content += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    }
    return content;
  }

  // The legend label that follows the swatch whose tag the reader has just read, after
  // the swatch's end and any white space; none when no label follows.
  std::optional<MarkupPiece> legend_label_after(const MarkupPiece& swatch) const {
    MarkupReader reader = reader_;
    for (int depth = swatch.kind == MarkupKind::StartTag ? 1 : 0; depth > 0;) {
      const std::optional<MarkupPiece> piece = reader.next();
      if (!piece) return std::nullopt;
      if (piece->kind == MarkupKind::StartTag) ++depth;
      if (piece->kind == MarkupKind::EndTag) --depth;
    }
    while (const std::optional<MarkupPiece> piece = reader.next()) {
      if (piece->kind == MarkupKind::Text && uni::trim(piece->text).empty()) continue;
      if (piece->opens() && piece->name == "text" && has_class(*piece, legend_label_class)) return piece;
      return std::nullopt;
    }
    return std::nullopt;
  }

  MarkupReader reader_;
  draw::Rgba background_;
  Sheet sheet_;
  bool framed_ = false;
  Look root_look_;
  std::vector<Open> open_;  // the elements open around the next piece
  std::string out_;
  // The texts inside the frame that are children of the document, with their legend
  // swatches and the marks of points, drawn last: above the curves that the kinds draw
  // after them, in their own order, all of the plates under all of them.
  std::string plates_;
  std::string items_;
  std::string* sink_ = &out_;
};

}  // namespace

std::string legible_svg(std::string_view svg, draw::Rgba background) {
  return LegibleCopy(svg, background).take();
}

}  // namespace compute
