// Formulas with the toolkit: the font service, the painter and the typesetting probe.

#include "velmor/typeset/paint.hpp"

#include <imgui.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "velmor/draw/fonts.hpp"
#include "velmor/typeset/layout.hpp"
#include "velmor/typeset/tree.hpp"
#include "zelq/platform/msg.hpp"

namespace typeset {

namespace {

// A text of no glyph has no baseline; its layout takes the fallback of text atoms.
bool has_glyph(std::string_view text) { return !text.empty(); }

// The cache key of a text: every input of its layout, in bytes.
std::string cache_key(std::string_view text, draw::Family family, float size, Colour colour) {
  std::string key;
  key.reserve(1 + sizeof size + sizeof colour + text.size());
  key.push_back(static_cast<char>(family));
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key.append(reinterpret_cast<const char*>(&colour), sizeof colour);
  key.append(text);
  return key;
}

// Beyond this many distinct texts the cache starts again: formulas come and go with the
// capability shown.
constexpr std::size_t cache_limit = 4096;

// The cached texts point at the atlas's fonts: a new set of fonts, even at the addresses
// of freed ones, must not be taken for the old.
std::size_t hash_of_fonts(const ImFontAtlas& atlas) {
  std::size_t hash = 0;
  for (const ImFont* font : atlas.Fonts) {
    hash = hash * 31 + std::hash<const void*>{}(font);
    hash = hash * 31 + std::hash<float>{}(font->FontSize);
  }
  return hash;
}

ImVec2 at(Point origin, Point point) { return ImVec2(origin.x + point.x, origin.y + point.y); }

struct Painter {
  ImDrawList& list;
  Point origin;
  Colour colour;

  void operator()(const Text& item) const {
    const LaidOutText& text = *item.text;
    if (text.text.empty()) return;
    ImFont* font = text.font != nullptr ? text.font : ImGui::GetFont();
    const Colour own = text.colour != 0 ? text.colour : colour;
    list.AddText(font, text.size, at(origin, item.top_left), own, text.text.data(),
                 text.text.data() + text.text.size());
  }
  void operator()(const Rect& item) const { list.AddRectFilled(at(origin, item.min), at(origin, item.max), colour); }
  void operator()(const Line& item) const {
    if (!(item.stroke_width > 0) || item.points.size() < 2) return;
    // The toolkit's polyline takes its points in one array.
    std::vector<ImVec2> points;
    points.reserve(item.points.size());
    for (Point point : item.points) points.push_back(at(origin, point));
    list.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_None, item.stroke_width);
  }
  void operator()(const Dot& item) const { list.AddCircleFilled(at(origin, item.centre), item.radius, colour); }
  void operator()(const Ring& item) const {
    list.AddCircle(at(origin, item.centre), item.radius, colour, 0, item.stroke_width);
  }
};

}  // namespace

SharedText ImGuiFonts::lay_out(std::string_view text, draw::Family family, float size, Colour colour) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  const ImFontAtlas* atlas = context != nullptr ? ImGui::GetIO().Fonts : nullptr;
  Fonts now;
  if (atlas != nullptr)
    now = {context,           atlas, atlas->TexWidth, atlas->TexHeight, atlas->Fonts.Size, hash_of_fonts(*atlas),
           ImGui::GetIO().FontGlobalScale, scale_};
  if (!(now == measured_with_) || cache_.size() >= cache_limit) {
    cache_.clear();
    measured_with_ = now;
  }
  std::string key = cache_key(text, family, size, colour);
  if (auto found = cache_.find(key); found != cache_.end()) return found->second;

  auto laid_out = std::make_shared<LaidOutText>();
  laid_out->text = std::string(text);
  laid_out->family = family;
  laid_out->size = size;
  laid_out->colour = colour;
  ImFont* font = nullptr;
  if (context != nullptr) {
    const std::optional<draw::FamilyFont> chosen = draw::family_font(family, size / scale_);
    font = chosen ? chosen->font : ImGui::GetFont();
  }
  if (font != nullptr && font->IsLoaded()) {
    laid_out->font = font;
    laid_out->width = font->CalcTextSizeA(size, FLT_MAX, -1.0f, text.data(), text.data() + text.size()).x;
    if (has_glyph(text)) laid_out->first_baseline = font->Ascent * (size / font->FontSize);
  }
  SharedText shared = std::move(laid_out);
  cache_.emplace(std::move(key), shared);
  return shared;
}

ImGuiFonts& frame_fonts(float scale) {
  thread_local std::unique_ptr<ImGuiFonts> fonts;
  thread_local float fonts_scale = 0.0f;
  if (!fonts || fonts_scale != scale) {
    fonts = std::make_unique<ImGuiFonts>(scale);
    fonts_scale = scale;
  }
  return *fonts;
}

void paint(ImDrawList& list, Point origin, std::span<const MathItem> items, Colour colour) {
  const Painter painter{list, origin, colour};
  for (const MathItem& item : items) std::visit(painter, item);
}

MathBox layout_with_fonts(ImGuiContext& context, const json::Value& tree, Colour colour, float size, float scale) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&context);
  MathContext math_context{frame_fonts(scale), colour, colour};
  MathBox box = layout(math_context, tree, {size, size, true});
  ImGui::SetCurrentContext(previous);
  return box;
}

zelq::Result<Extent, zelq::ErrorText> try_typeset(FontService& fonts, const json::Value& tree, float size) {
  TRY(check_node(tree));
  constexpr Colour opaque_white = 0xffffffffu;
  MathContext context{fonts, opaque_white, opaque_white};
  const MathBox box = layout(context, tree, {size, size, true});
  const bool finite = std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth);
  if (!finite || !(box.width > 0))
    return zelq::ErrorText{msg::fill("empty or not finite: {} x {}+{}", shortest_float_text(box.width),
                                     shortest_float_text(box.height), shortest_float_text(box.depth))};
  return Extent{box.width, box.height, box.depth};
}

std::string shortest_float_text(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The shortest significant digits come from the scientific form ("1.5e+01"); written
  // out in full, a large number ends in zeros rather than in the float's exact digits.
  char text[32];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view scientific(text, written.ptr);
  const std::size_t e = scientific.find('e');
  const bool negative = scientific[0] == '-';
  std::string digits;
  for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
    if (c != '.') digits.push_back(c);
  const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
  // The decimal point falls after `point` digits.
  const int point = exponent + 1;
  std::string fixed = negative ? "-" : "";
  if (point <= 0) {
    fixed += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    fixed += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    fixed += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return fixed;
}

}  // namespace typeset
