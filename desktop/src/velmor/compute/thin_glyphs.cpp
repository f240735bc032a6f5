// Thin glyphs stroked, covered by bars or redrawn as bars (thin_glyphs.hpp).

#include "velmor/compute/thin_glyphs.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "velmor/compute/figure_additions.hpp"
#include "velmor/compute/figure_fonts.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "zelq/platform/numtext.hpp"

namespace compute {
namespace {

// The thin glyph that starts the text; none for another character.
const ThinGlyph* thin_glyph_at(std::string_view text) {
  for (const ThinGlyph& thin : thin_glyphs)
    if (text.starts_with(thin.utf8)) return &thin;
  return nullptr;
}

// How far the glyph of the face falls short of its thickness, in units of the font size
// (0 for a glyph as thick already, or nearly): the width of the stroke that brings it
// there, or the sign that a bar must cover it.
double measured_shortfall_em(const ThinGlyph& thin, draw::Face face) {
  if (thin.by == Strengthening::TwoBars) return thin.thickness_em;
  const std::optional<GlyphBox> box = glyph_box(thin.glyph, face);
  if (!box) return 0.0;
  const double shortfall = thin.thickness_em - (box->top - box->bottom);
  return shortfall >= least_stroke_em ? shortfall : 0.0;
}

// The same for every thin glyph in every figure face, measured once.
double shortfall_em(const ThinGlyph& thin, draw::Face face) {
  using Table = std::array<std::array<double, thin_glyphs.size()>, figure_faces.size()>;
  static const Table table = [] {
    Table made{};
    for (std::size_t f = 0; f < figure_faces.size(); ++f)
      for (std::size_t g = 0; g < thin_glyphs.size(); ++g)
        made[f][g] = measured_shortfall_em(thin_glyphs[g], figure_faces[f]);
    return made;
  }();
  const std::size_t f = static_cast<std::size_t>(std::find(figure_faces.begin(), figure_faces.end(), face) -
                                                  figure_faces.begin());
  const std::size_t g = static_cast<std::size_t>(&thin - thin_glyphs.data());
  return f < figure_faces.size() ? table[f][g] : measured_shortfall_em(thin, face);
}

// A stretch of a text's character data: plain, or a run of one thin glyph drawn in a span
// of its own (stroked, or hidden under its bars), or covered by bars.
struct TextRun {
  std::string_view data;
  const ThinGlyph* thin = nullptr;
  double shortfall_em = 0.0;
  bool spanned() const {
    return thin != nullptr && (thin->by == Strengthening::Stroked || thin->by == Strengthening::TwoBars);
  }
};

// The data split where the spans of thin glyphs start and end, in its order.
std::vector<TextRun> text_runs(std::string_view data, draw::Face face, GlyphBars bars) {
  std::vector<TextRun> runs;
  std::size_t at = 0;
  std::size_t copied = 0;
  while (at < data.size()) {
    const ThinGlyph* thin = thin_glyph_at(data.substr(at));
    const double shortfall = thin ? shortfall_em(*thin, face) : 0.0;
    const bool spanned = shortfall > 0.0 && (thin->by == Strengthening::Stroked ||
                                             (thin->by == Strengthening::TwoBars && bars == GlyphBars::Drawn));
    if (!spanned) {
      at = data[at] == '&' ? std::min(data.find(';', at), data.size()) : at + 1;
      continue;
    }
    std::size_t end = at;
    while (data.substr(end).starts_with(thin->utf8)) end += thin->utf8.size();
    if (at > copied) runs.push_back({data.substr(copied, at - copied)});
    runs.push_back({data.substr(at, end - at), thin, shortfall});
    at = copied = end;
  }
  if (copied < data.size()) runs.push_back({data.substr(copied)});
  return runs;
}

// A bar in the colour, from left to right and from top to bottom, in the coordinates of
// the text it is drawn over.
std::string bar(double left, double top, double right, double bottom, std::string_view fill,
                const MarkupPiece& text) {
  std::string rect = "<rect x=\"" + short_number(left) + "\" y=\"" + short_number(top) + "\" width=\"" +
                     short_number(right - left) + "\" height=\"" + short_number(bottom - top) + "\"";
  if (const std::optional<std::string_view> transform = attribute(text, "transform"))
    rect += " transform=\"" + std::string(*transform) + "\"";
  return rect + " style=\"fill:" + std::string(fill) + ";stroke:none\"/>";
}

}  // namespace

void append_text_data(std::string& out, std::string_view data, std::string_view fill, draw::Face face,
                      GlyphBars bars) {
  for (const TextRun& run : text_runs(data, face, bars)) {
    if (!run.spanned()) {
      out += run.data;
    } else if (run.thin->by == Strengthening::TwoBars) {
      out += "<tspan style=\"fill:none;stroke:none\">";
      out += run.data;
      out += "</tspan>";
    } else {
      out += "<tspan style=\"stroke:";
      out += fill;
      out += ";stroke-width:" + numtext::fixed(run.shortfall_em, 3) + "em;stroke-linejoin:miter;stroke-linecap:butt\">";
      out += run.data;
      out += "</tspan>";
    }
  }
}

std::string glyph_bars(const MarkupPiece& tag, const Look& look, std::string_view data, double below) {
  const bool barred = std::any_of(thin_glyphs.begin(), thin_glyphs.end(), [&](const ThinGlyph& thin) {
    return thin.by != Strengthening::Stroked && data.find(thin.utf8) != std::string_view::npos;
  });
  // A dash written as a reference is drawn as a bar too.
  if (!barred && data.find('&') == std::string_view::npos) return {};
  const draw::Face face = face_of(look.font_family, look.font_weight);
  const std::vector<TextRun> runs = text_runs(data, face, GlyphBars::Drawn);
  // The renderer lays out each span on its own: no kerning across their edges.
  std::vector<std::u32string> laid;
  double advance = 0.0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    laid.push_back(laid_out(runs[i].data, i == 0 ? TextEnd::Stripped : TextEnd::Kept,
                            i + 1 == runs.size() ? TextEnd::Stripped : TextEnd::Kept));
    advance += extent_of(laid.back(), face).advance;
  }
  const double size = look.font_size;
  const double x = number_attribute(tag, "x").value_or(0.0);
  const double baseline = number_attribute(tag, "y").value_or(0.0) + below;
  const double start = text_start(x, advance * size, look.text_anchor);
  const std::string fill = usable_colour(look.fill);
  std::string bars;
  double pen = 0.0;  // in em from the start
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::u32string& text = laid[i];
    const TextRun& run = runs[i];
    std::vector<const ThinGlyph*> barred(text.size(), nullptr);
    for (std::size_t k = 0; k < text.size(); ++k)
      for (const ThinGlyph& thin : thin_glyphs)
        if (thin.glyph == text[k] && thin.by != Strengthening::Stroked && (run.thin == &thin || run.thin == nullptr) &&
            shortfall_em(thin, face) > 0.0)
          barred[k] = &thin;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (barred[k] == nullptr) continue;
      const std::optional<GlyphBox> box = glyph_box(text[k], face);
      if (!box) continue;
      const double glyph_pen = pen + extent_of(std::u32string_view(text).substr(0, k), face).advance;
      const double middle_x = glyph_pen + (box->left + box->right) / 2;
      const double middle_y = (box->bottom + box->top) / 2;
      const double thickness = barred[k]->thickness_em;
      if (barred[k]->by == Strengthening::Bar) {
        const double room = glyph_advance(text[k], face) - 2 * dash_side_gap_em;
        const double half_width = std::max(box->right - box->left, std::min(dash_width_em, room)) / 2;
        bars += bar(start + (middle_x - half_width) * size, baseline - (middle_y + thickness / 2) * size,
                    start + (middle_x + half_width) * size, baseline - (middle_y - thickness / 2) * size, fill, tag);
      } else {
        const double left = start + (glyph_pen + box->left) * size, right = start + (glyph_pen + box->right) * size;
        const double inner = equals_gap_em / 2, outer = equals_gap_em / 2 + thickness;
        bars += bar(left, baseline - (middle_y + outer) * size, right, baseline - (middle_y + inner) * size, fill, tag);
        bars += bar(left, baseline - (middle_y - inner) * size, right, baseline - (middle_y - outer) * size, fill, tag);
      }
    }
    pen += extent_of(text, face).advance;
  }
  return bars;
}

}  // namespace compute
