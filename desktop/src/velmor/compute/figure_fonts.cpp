/*
 * Measures figure text with stb_truetype against the embedded figure faces. metrics builds one
 * FontMetrics per figure face on first use, and every measuring function reads from that table.
 * face_of maps a CSS font-family list and weight to a face. laid_out collapses SVG text white
 * space, and extent_of sums kerned advances and ink extents in em. glyph_box and glyph_advance
 * measure single characters. A character the chosen face lacks is measured in fallback_face.
 */
#include "velmor/compute/figure_fonts.hpp"

#include <stb_truetype.h>

#include <algorithm>

#include "velmor/compute/svg_markup.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

struct FontMetrics {
  stbtt_fontinfo info{};
  // The scale that maps one em to one unit, so font units times per_em give em.
  double per_em = 0.0;  // em per font unit
  bool ready = false;
};

std::size_t face_index(draw::Face face) {
  // A face missing from figure_faces gives figure_faces.size(), which metrics treats as unknown.
  return static_cast<std::size_t>(std::find(figure_faces.begin(), figure_faces.end(), face) - figure_faces.begin());
}

// The metrics of a figure face; made once, then only read.
const FontMetrics& metrics(draw::Face face) {
  static const std::array<FontMetrics, figure_faces.size()> faces = [] {
    std::array<FontMetrics, figure_faces.size()> made;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const std::string_view bytes = draw::embedded_font(figure_faces[i]).bytes;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      // The font at index 0 of the embedded bytes is used; if it fails to initialise, ready stays
      // false and every measurement skips that face.
      made[i].ready = stbtt_InitFont(&made[i].info, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
      if (made[i].ready) made[i].per_em = stbtt_ScaleForMappingEmToPixels(&made[i].info, 1.0f);
    }
    return made;
  }();
  const std::size_t index = face_index(face);
  // An unknown face is measured with the fallback face's metrics.
  return faces[index < faces.size() ? index : face_index(fallback_face)];
}

}  // namespace

std::string_view family_name_of(draw::Face face) {
  // Every face other than Mono, Bold included, reports the sans family name.
  return face == draw::Face::Mono ? mono_family_name : sans_family_name;
}

draw::Face face_of(std::string_view families, std::string_view weight) {
  draw::Face face = fallback_face;
  while (!families.empty()) {
    // Families are tried left to right and the first one found in figure_families wins; when none
    // is found, fallback_face is used.
    const std::size_t comma = std::min(families.find(','), families.size());
    std::string_view family = uni::trim(families.substr(0, comma));
    families = comma < families.size() ? families.substr(comma + 1) : std::string_view();
    // A leading quote strips the first and last character, so "'X'" gives X.
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\''))
      family = family.substr(1, family.size() - 2);
    const auto known = std::find_if(figure_families.begin(), figure_families.end(),
                                     [&](const FigureFamily& entry) { return entry.family == family; });
    if (known != figure_families.end()) {
      face = known->face;
      break;
    }
  }
  // "bold", "bolder" or a number of 600 or more counts as bold; an unparsable weight such as
  // "normal" reads as 400. Only Sans is turned into Bold.
  const bool bold = weight == "bold" || weight == "bolder" || numtext::parse_double(weight).value_or(400.0) >= 600.0;
  return face == draw::Face::Sans && bold ? draw::Face::Bold : face;
}

Extent extent_of(std::u32string_view text, draw::Face face) {
  Extent extent;
  const FontMetrics* previous_font = nullptr;
  int previous_glyph = 0;
  for (const char32_t c : text) {
    const FontMetrics* font = &metrics(face);
    // Glyph index 0 means the face lacks the character, so the fallback face is tried.
    int glyph = font->ready ? stbtt_FindGlyphIndex(&font->info, static_cast<int>(c)) : 0;
    if (glyph == 0 && face != fallback_face) {
      font = &metrics(fallback_face);
      glyph = font->ready ? stbtt_FindGlyphIndex(&font->info, static_cast<int>(c)) : 0;
    }
    // A character with no ready font adds neither advance nor ink.
    if (!font->ready) continue;
    // Kerning applies only between consecutive glyphs taken from the same font.
    if (font == previous_font && previous_glyph != 0)
      extent.advance += stbtt_GetGlyphKernAdvance(&font->info, previous_glyph, glyph) * font->per_em;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Glyphs without an outline box, such as a space, add advance but no ink.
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

double text_start(double x, double width, std::string_view anchor) {
  // With x 100 and width 40, "middle" gives 80, "end" gives 60, and any other anchor gives 100.
  return anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
}

std::optional<GlyphBox> glyph_box(char32_t character, draw::Face face) {
  for (const draw::Face tried : {face, fallback_face}) {
    const FontMetrics& font = metrics(tried);
    if (!font.ready || stbtt_FindGlyphIndex(&font.info, static_cast<int>(character)) == 0) continue;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A face that has the glyph but no codepoint box gives none, without trying the fallback face.
    if (!stbtt_GetCodepointBox(&font.info, static_cast<int>(character), &x0, &y0, &x1, &y1)) return std::nullopt;
    return GlyphBox{x0 * font.per_em, y0 * font.per_em, x1 * font.per_em, y1 * font.per_em};
  }
  return std::nullopt;
}

double glyph_advance(char32_t character, draw::Face face) {
  // A single character goes through extent_of, so the fallback face applies but kerning never
  // does.
  return extent_of(std::u32string_view(&character, 1), face).advance;
}

std::u32string laid_out(std::string_view data, TextEnd start, TextEnd end) {
  std::u32string out;
  bool after_blank = start == TextEnd::Stripped;
  // Character references are resolved before decoding, so an encoded space collapses like a
  // literal one.
  for (const char32_t c : uni::decode_valid(without_references(data))) {
    const bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    if (!blank)
      out += c;
    else if (!after_blank)
      out += U' ';
    // With both ends Stripped, "  a \n b " gives "a b". Leading blanks are dropped, each inner run
    // becomes one space, and the trailing space is removed.
    after_blank = blank || (out.empty() && start == TextEnd::Stripped);
  }
  if (end == TextEnd::Stripped && !out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

}  // namespace compute
