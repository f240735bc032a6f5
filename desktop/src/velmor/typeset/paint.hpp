#pragma once
// Formulas with the toolkit: the font service that measures texts with the installed
// font families, the painter of a box's items into a draw list, and the typesetting
// probe that lays a formula out without drawing it.
//
// Each family is baked at a few sizes; a text of any other size is measured and drawn
// scaled from the font the family chooses for it, so measurements and painting agree.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "velmor/typeset/box.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"

struct ImDrawList;
struct ImGuiContext;

namespace typeset {

// Measures texts with the fonts of the current toolkit context. Sizes are in the
// toolkit's pixels; `scale` is the window's content scale (pixels per point), by which
// the families' sizes in points were baked. Texts are served from a cache by content,
// emptied whenever the context or its fonts change.
class ImGuiFonts : public FontService {
 public:
  explicit ImGuiFonts(float scale = 1.0f) : scale_(scale) {}
  SharedText lay_out(std::string_view text, draw::Family family, float size, Colour colour) override;

 private:
  // What the cached texts were measured with.
  struct Fonts {
    const void* context = nullptr;
    const void* atlas = nullptr;
    int atlas_width = 0;
    int atlas_height = 0;
    int font_count = 0;
    std::size_t fonts_hash = 0;  // the fonts' addresses and sizes
    float global_scale = 0.0f;
    float scale = 0.0f;
    bool operator==(const Fonts&) const = default;
  };
  float scale_;
  Fonts measured_with_;
  std::unordered_map<std::string, SharedText> cache_;
};

// The font service of the thread's current toolkit context at the content scale, kept
// across frames so that its cache serves every frame.
ImGuiFonts& frame_fonts(float scale);

// Draws the items with the box's origin at `origin`, in order, into the list with its
// current clip rectangle. Texts keep the colour they were laid out with; `colour` serves
// the strokes, fills and any text without one.
void paint(ImDrawList& list, Point origin, std::span<const MathItem> items, Colour colour);

// The layout of a checked tree in the colour (formula and prose alike) at the size in
// pixels, in display style, with the font service of the context at the content scale.
MathBox layout_with_fonts(ImGuiContext& context, const json::Value& tree, Colour colour, float size,
                          float scale = 1.0f);

struct Extent {
  float width = 0;
  float height = 0;
  float depth = 0;
};

// The typesetting probe: the tree checked and laid out at the size in display style in
// opaque white; its extent, or the check's message, or "empty or not finite: {} x {}+{}"
// when an extent is not finite or the width is not above 0.
zelq::Result<Extent, zelq::ErrorText> try_typeset(FontService& fonts, const json::Value& tree, float size);

// The shortest decimal text that reads back as the same float, without an exponent;
// "NaN", "inf" and "-inf" for the values that are not finite.
std::string shortest_float_text(float value);

}  // namespace typeset
