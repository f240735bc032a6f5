// The window's copy of a figure document (legibility.hpp), written piece by piece: what
// it reads of the style sheet is in figure_looks.hpp, how it measures texts in
// figure_fonts.hpp and what it adds in figure_additions.hpp.

#include "velmor/compute/legibility.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "velmor/compute/figure_additions.hpp"
#include "velmor/compute/figure_fonts.hpp"
#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/svg_markup.hpp"
#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

bool is_plot_frame(const MarkupPiece& tag) {
  return tag.name == "rect" && uni::trim(attribute(tag, "class").value_or("")) == figures::classes::frame &&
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

// The marks of points, which labels are placed beside: markers and dots.
bool is_point_mark(const MarkupPiece& tag) {
  if (tag.name != "circle") return false;
  const auto& dots = figures::classes::dots;
  for (const std::string_view name : classes_of(tag))
    if (name == figures::classes::marker || std::find(dots.begin(), dots.end(), name) != dots.end()) return true;
  return false;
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
            append_text_data(*sink_, piece->text, usable_colour(open_.back().look.fill),
                             face_of(open_.back().look.font_family, open_.back().look.font_weight));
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
      if (const std::optional<Box> ink = text_ink(tag, look, content))
        (lifting ? plates_ : *sink_) += plate(text_plate(*ink), background_, tag);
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
      if (piece->opens() && piece->name == "text" && has_class(*piece, figures::classes::legend_text)) return piece;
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
