// The window's copy of a figure document (legibility.hpp), written piece by piece: what
// it reads of the style sheet is in figure_looks.hpp, how it measures texts in
// figure_fonts.hpp, where the plates go and the labels move in figure_scene.hpp and
// label_places.hpp (over the points and boxes of figure_geometry.hpp and the shapes
// path_data.hpp reads), and what it adds in figure_additions.hpp.

#include "velmor/compute/legibility.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmor/compute/figure_additions.hpp"
#include "velmor/compute/figure_fonts.hpp"
#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/figure_scene.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "velmor/compute/thin_glyphs.hpp"

namespace compute {
namespace {

// The start tag with its position moved by the shift; as it is without one.
std::string moved(const MarkupPiece& tag, double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return std::string(tag.text);
  std::string out;
  std::size_t copied = 0;
  AttributeReader attributes(tag);
  while (const std::optional<Attribute> attribute = attributes.next()) {
    if (attribute->name != "x" && attribute->name != "y") continue;
    const std::optional<double> value = number_attribute(tag, attribute->name);
    if (!value) continue;
    const std::size_t at = static_cast<std::size_t>(attribute->value.data() - tag.text.data());
    out += tag.text.substr(copied, at - copied);
    out += short_number(*value + (attribute->name == "x" ? dx : dy));
    copied = at + attribute->value.size();
  }
  out += tag.text.substr(copied);
  return out;
}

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
  LegibleCopy(std::string_view svg, draw::Rgba background) : svg_(svg), reader_(svg), background_(background) {
    Preview found = preview(svg);
    sheet_ = std::move(found.sheet);
    framed_ = found.framed;
    if (framed_) places_ = plate_places(svg, sheet_);
    out_.reserve(svg.size() + svg.size() / 4);
  }

  std::string take() && {
    while (const std::optional<MarkupPiece> piece = reader_.next()) {
      switch (piece->kind) {
        case MarkupKind::Text:
          if (in_text())
            write_text_data(piece->text);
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
    GlyphBars bars = GlyphBars::None;
    std::string bar_markup;  // a text's bars, drawn after it
    // Of a label set on two lines, until its data is written: the second line's start in
    // the data, its x, and how far below the first line's baseline it lies.
    std::optional<SecondLine> second_line;
    double second_line_x = 0.0;
  };

  // Character data inside a text, a label's parted into its two lines.
  void write_text_data(std::string_view data) {
    Open& text = open_.back();
    const std::string fill = usable_colour(text.look.fill);
    const draw::Face face = face_of(text.look.font_family, text.look.font_weight);
    if (!text.second_line) {
      append_text_data(*sink_, data, fill, face, text.bars);
      return;
    }
    const SecondLine second = *std::exchange(text.second_line, std::nullopt);
    append_text_data(*sink_, data.substr(0, second.at), fill, face, text.bars);
    *sink_ += "<tspan x=\"" + short_number(text.second_line_x) + "\" dy=\"" + short_number(second.below) + "\">";
    append_text_data(*sink_, data.substr(second.at), fill, face, text.bars);
    *sink_ += "</tspan>";
  }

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
    std::string written(tag.text);
    const bool framed_text = tag.name == "text" && !in_text() && framed_;
    // Texts inside the frame get plates, and so may a bar's value just outside it.
    const PlatePlace* text_place = framed_text ? place_at(tag) : nullptr;
    if (framed_text && (text_place || inside_plot_frame(tag))) {
      lifting = lifts(tag);
      if (text_place) {
        if (text_place->plate) (lifting ? plates_ : *sink_) += plate(*text_place->plate, background_, tag);
        written = moved(tag, text_place->dx, text_place->dy);
      }
    } else if (tag.name == "rect" && !in_text()) {
      if (const std::optional<MarkupPiece> label = legend_label_after(reader_, tag)) {
        lifting = lifts(*label);
        const PlatePlace* place = place_at(tag);
        if (place) written = moved(tag, place->dx, place->dy);
        MarkupReader swatch_reader(written);
        const MarkupPiece swatch = swatch_reader.next().value_or(tag);
        if (const std::optional<Box> box = place ? place->plate : swatch_plate(swatch))
          (lifting ? plates_ : *sink_) += plate(*box, background_, swatch);
        (lifting ? items_ : *sink_) += full_strength(swatch, look);
      }
    } else if (is_point_mark(tag)) {
      // Over the plates of the labels beside it.
      lifting = lifts(tag);
    }
    if (lifting) sink_ = &items_;
    *sink_ += written;
    if (open_.empty() && tag.kind == MarkupKind::StartTag) *sink_ += background(tag, background_);
    if (tag.kind == MarkupKind::StartTag) {
      Open element;
      element.look = look;
      element.in_text = in_text() || tag.name == "text";
      element.lifted = lifting;
      if (tag.name == "text" && !in_text())
        if (const std::optional<std::string_view> data = plain_data_after(reader_)) {
          MarkupReader moved_reader(written);
          const MarkupPiece moved_tag = moved_reader.next().value_or(tag);
          element.bars = GlyphBars::Drawn;
          const std::optional<SecondLine> second = text_place ? text_place->second_line : std::nullopt;
          if (!second) {
            element.bar_markup = glyph_bars(moved_tag, look, *data);
          } else {
            element.bar_markup = glyph_bars(moved_tag, look, data->substr(0, second->at)) +
                                 glyph_bars(moved_tag, look, data->substr(second->at), second->below);
            element.second_line = second;
            element.second_line_x = number_attribute(moved_tag, "x").value_or(0.0);
          }
        }
      open_.push_back(std::move(element));
    } else if (lifting) {
      sink_ = &out_;
    }
  }

  void end(const MarkupPiece& tag) {
    if (open_.empty()) {
      *sink_ += tag.text;
      return;
    }
    const bool ends_lifting = open_.back().lifted;
    const std::string bar_markup = std::move(open_.back().bar_markup);
    open_.pop_back();
    if (open_.empty()) write_lifted();  // before the document's end tag
    *sink_ += tag.text;
    *sink_ += bar_markup;
    if (ends_lifting) sink_ = &out_;
  }

  void write_lifted() {
    out_ += plates_;
    out_ += items_;
    plates_.clear();
    items_.clear();
  }

  // The plate of the text or swatch whose start tag is at that offset, when it has one;
  // the document's plates are asked for in their order.
  const PlatePlace* place_at(const MarkupPiece& tag) {
    const std::size_t at = static_cast<std::size_t>(tag.text.data() - svg_.data());
    while (next_place_ < places_.size() && places_[next_place_].at < at) ++next_place_;
    return next_place_ < places_.size() && places_[next_place_].at == at ? &places_[next_place_] : nullptr;
  }

  std::string_view svg_;
  MarkupReader reader_;
  draw::Rgba background_;
  Sheet sheet_;
  bool framed_ = false;
  std::vector<PlatePlace> places_;  // the plates inside the frame, in document order
  std::size_t next_place_ = 0;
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
