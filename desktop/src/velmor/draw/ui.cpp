/*
 * Helpers for drawing with the toolkit: points scaled by the window's content scale, colour
 * conversions, scopes that push toolkit state and pop it when they end, text measured and broken
 * at line feeds by wrap_text, mixed-font sections sharing a baseline, framed cards, flowing and
 * column layouts, links and buttons. Frames are drawn from the height their content had in an
 * earlier frame, kept in the window's state storage; when that height changes they call
 * request_frame so the next frame draws it right. Button-like widgets recolour their label after
 * drawing so it stays readable on hovered, pressed or selected fills. The request flags stay set
 * until the take_ functions read and clear them.
 */
#include "velmor/draw/ui.hpp"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#include "velmor/draw/fonts.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/theme.hpp"
#include "velmor/draw/wrap.hpp"
#include "zelq/platform/unicode.hpp"

namespace draw {
namespace {

// Multiplies every point size given to pt; set_scale keeps it positive.
float content_scale = 1.0f;
// Set by request_frame and request_animation, cleared only by take_frame_request and
// take_animation_request, so a request made anywhere in a frame survives until it is taken.
bool frame_requested = false;
bool animation_requested = false;

// The font and pixel size of a text style in the current context; the current font at
// its size when the family is not installed.
struct ResolvedFont {
  ImFont* font;
  float pixels;
};

// Falls back to the current font at the current size when the family is not installed, so
// measuring and drawing still work.
ResolvedFont resolve(Font font) {
  if (std::optional<draw::FamilyFont> found = draw::family_font(font.family, font.size))
    return {found->font, found->pixel_size};
  return {ImGui::GetFont(), ImGui::GetFontSize()};
}

// Widths of texts in the font at its size, unwrapped.
Measure font_measure(ResolvedFont font) {
  // The font is captured by value, so the returned Measure stays usable after this call; FLT_MAX
  // and a negative wrap width measure the text as a single line.
  return [font](std::string_view text) {
    return font.font->CalcTextSizeA(font.pixels, FLT_MAX, -1.0f, text.data(), text.data() + text.size()).x;
  };
}

// The text with a line feed at each of its breaks at the width: the toolkit's own wrapping
// would also break after "." and "," inside numbers.
std::string wrapped(std::string_view text, ResolvedFont font, float width) {
  return wrap_text(text, width, font_measure(font));
}

// An invisible button is a stop that draws nothing of itself: the toolkit's focus frame
// shows when the keyboard is on it.
void show_keyboard_focus() {
  // Recorded as a focus stop first, so Tab can reach the invisible button.
  focus::stop();
  ImGui::RenderNavHighlight(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()), ImGui::GetItemID());
}

// Each channel is rounded to the nearest 8-bit value: 0.5 gives lround(127.5) = 128.
Rgba rgba_of(ImU32 packed) {
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(packed);
  auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255.0f)); };
  return {channel(c.x), channel(c.y), channel(c.z), channel(c.w)};
}

// Watches one widget being drawn. When it ends, the widget's fill tells its state: the
// label, drawn in the text colour in force, is given the colour that reads on that fill.
// A widget at rest draws none of these fills and keeps its label as it is.
class StateLabel {
 public:
  // Counts the draw list's vertices before the widget draws, so the destructor looks only at the
  // vertices this widget adds; the label and fill colours are read here, in the style in force for
  // the widget.
  StateLabel()
      : draw_(ImGui::GetWindowDrawList()),
        first_vertex_(draw_->VtxBuffer.Size),
        label_(ImGui::GetColorU32(ImGuiCol_Text)),
        state_fills_{ImGui::GetColorU32(ImGuiCol_Header), ImGui::GetColorU32(ImGuiCol_HeaderHovered),
                     ImGui::GetColorU32(ImGuiCol_HeaderActive), ImGui::GetColorU32(ImGuiCol_ButtonHovered),
                     ImGui::GetColorU32(ImGuiCol_ButtonActive)} {}
  // Runs after the toolkit call in button and the others, because the StateLabel is declared
  // before that call's return value is computed.
  ~StateLabel() {
    ImDrawVert* const begin = draw_->VtxBuffer.Data + first_vertex_;
    ImDrawVert* const end = draw_->VtxBuffer.Data + draw_->VtxBuffer.Size;
    const std::optional<ImU32> fill = state_fill(begin, end);
    if (!fill) return;
    Rgba readable = readable_label(rgba_of(label_), rgba_of(*fill), applied_theme());
    // The label keeps its own alpha, so a label drawn with partial alpha stays so.
    readable.a = rgba_of(label_).a;
    const ImU32 recoloured = colour(readable);
    // Nothing to rewrite when the readable colour is the label's own.
    if (recoloured == label_) return;
    // Every vertex of the widget in exactly the label's colour is rewritten.
    for (ImDrawVert* vertex = begin; vertex != end; ++vertex)
      if (vertex->col == label_) vertex->col = recoloured;
  }
  StateLabel(const StateLabel&) = delete;
  StateLabel& operator=(const StateLabel&) = delete;

 private:
  // Vertices are scanned in drawing order, so the first state fill met is returned.
  std::optional<ImU32> state_fill(const ImDrawVert* begin, const ImDrawVert* end) const {
    for (const ImDrawVert* vertex = begin; vertex != end; ++vertex)
      for (ImU32 fill : state_fills_)
        // A fill that draws nothing (no alpha) leaves no vertex of its own.
        if ((fill & IM_COL32_A_MASK) != 0 && vertex->col == fill) return fill;
    return std::nullopt;
  }

  ImDrawList* draw_;
  int first_vertex_;
  ImU32 label_;
  std::array<ImU32, 5> state_fills_;
};

}  // namespace

// A zero or negative scale falls back to 1.
void set_scale(float scale) { content_scale = scale > 0.0f ? scale : 1.0f; }
float pt(float points) { return points * content_scale; }

ImU32 colour(Rgba rgba) { return IM_COL32(rgba.r, rgba.g, rgba.b, rgba.a); }
ImVec4 colour_vec(Rgba rgba) { return ImVec4(rgba.r / 255.0f, rgba.g / 255.0f, rgba.b / 255.0f, rgba.a / 255.0f); }

IdScope::IdScope(int id) { ImGui::PushID(id); }
IdScope::IdScope(std::string_view id) { ImGui::PushID(id.data(), id.data() + id.size()); }
IdScope::~IdScope() { ImGui::PopID(); }

// Delegates to the list constructor, so count_ is set in one place.
ColourScope::ColourScope(ImGuiCol slot, ImVec4 colour) : ColourScope({{slot, colour}}) {}

ColourScope::ColourScope(std::initializer_list<ColourSetting> settings) {
  for (const ColourSetting& setting : settings) ImGui::PushStyleColor(setting.slot, setting.colour);
  // The destructor pops exactly this many colours.
  count_ = static_cast<int>(settings.size());
}

ColourScope::~ColourScope() { ImGui::PopStyleColor(count_); }

StyleScope::StyleScope(ImGuiStyleVar variable, float value) : StyleScope({{variable, value}}) {}
StyleScope::StyleScope(ImGuiStyleVar variable, ImVec2 value) : StyleScope({{variable, value}}) {}

StyleScope::StyleScope(std::initializer_list<StyleSetting> settings) {
  for (const StyleSetting& setting : settings)
    std::visit([&](auto value) { ImGui::PushStyleVar(setting.variable, value); }, setting.value);
  count_ = static_cast<int>(settings.size());
}

StyleScope::~StyleScope() { ImGui::PopStyleVar(count_); }

WrapScope::WrapScope(float wrap_x) { ImGui::PushTextWrapPos(wrap_x); }
WrapScope::~WrapScope() { ImGui::PopTextWrapPos(); }

FontScope::FontScope(Font font) {
  std::optional<draw::FamilyFont> found = draw::family_font(font.family, font.size);
  // With the family not installed, nothing is pushed and pushed_ stays false, so the destructor
  // does nothing.
  if (!found) return;
  ImGui::PushFont(found->font);
  pushed_ = true;
  // Sizes between the baked ones are drawn scaled from the next larger one.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  previous_window_scale_ = window->FontWindowScale;
  const float natural = found->font->FontSize * ImGui::GetIO().FontGlobalScale;
  // For example a 14.5-pixel size from a font baked at 16 pixels, with a global scale of 1, gives
  // 0.90625; a zero natural size leaves the factor at 1.
  const float factor = natural > 0.0f ? found->pixel_size / natural : 1.0f;
  // The window scale is set only when it differs by more than 1e-3.
  if (std::fabs(factor - previous_window_scale_) > 1e-3f) ImGui::SetWindowFontScale(factor);
}

FontScope::~FontScope() {
  if (!pushed_) return;
  // Restores the window scale only when it was changed.
  if (ImGui::GetCurrentWindow()->FontWindowScale != previous_window_scale_)
    ImGui::SetWindowFontScale(previous_window_scale_);
  ImGui::PopFont();
}

ImVec2 text_size(std::string_view text, Font font) {
  const ResolvedFont resolved = resolve(font);
  return resolved.font->CalcTextSizeA(resolved.pixels, FLT_MAX, -1.0f, text.data(), text.data() + text.size());
}

void label(std::string_view text, Font font, std::optional<Rgba> text_colour, float width) {
  FontScope scope(font);
  std::optional<ColourScope> coloured;
  if (text_colour) coloured.emplace(ImGuiCol_Text, colour_vec(*text_colour));
  // The width is kept at least 1 before wrapping.
  const std::string lines = wrapped(text, resolve(font), std::max(width, 1.0f));
  // A negative wrap position turns the toolkit's own wrapping off, so only the line feeds from
  // wrapped break the text.
  WrapScope unwrapped(-1.0f);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
}

void space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pt(points)); }

// One run per section, in order, so each piece's run index is the index into parts.
std::vector<Piece> wrap_sections(std::span<const Section> parts, float width) {
  std::vector<WrapRun> runs;
  runs.reserve(parts.size());
  for (const Section& part : parts) runs.push_back({part.text, font_measure(resolve(part.font))});
  std::vector<Piece> pieces;
  for (const WrapPiece& piece : wrap_runs(runs, width))
    pieces.push_back({piece.run, piece.begin, piece.end, piece.x, piece.line});
  return pieces;
}

void sections(std::span<const Section> parts, float width) {
  const std::vector<Piece> pieces = wrap_sections(parts, width);
  std::vector<ResolvedFont> fonts;
  for (const Section& part : parts) fonts.push_back(resolve(part.font));

  // Each line is as tall as its tallest font; texts share the line's baseline.
  const int lines = pieces.empty() ? 1 : pieces.back().line + 1;
  std::vector<float> ascent(lines, 0.0f), descent(lines, 0.0f);
  float right = 0.0f;
  for (const Piece& piece : pieces) {
    const ResolvedFont& font = fonts[piece.section];
    // Converts the font's baked metrics to the requested pixel size.
    const float scale = font.pixels / font.font->FontSize;
    ascent[piece.line] = std::max(ascent[piece.line], font.font->Ascent * scale);
    // The descent is what is left of the pixel size below the scaled ascent.
    descent[piece.line] = std::max(descent[piece.line], font.pixels - font.font->Ascent * scale);
    const std::string_view text = parts[piece.section].text;
    right = std::max(right, piece.x + font.font
                                          ->CalcTextSizeA(font.pixels, FLT_MAX, -1.0f, text.data() + piece.begin,
                                                          text.data() + piece.end)
                                          .x);
  }
  std::vector<float> top(lines + 1, 0.0f);
  // Lines stack from 0: ascent 12 and descent 4, then 18 and 6, give tops 0, 16 and 40.
  for (int line = 0; line < lines; ++line) top[line + 1] = top[line] + ascent[line] + descent[line];
  // An empty text still takes a line of the current font's height.
  if (pieces.empty()) top[1] = ImGui::GetFontSize();

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Reserves the whole block in the layout; the text itself goes straight to the draw list below.
  ImGui::Dummy(ImVec2(right, top[lines]));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (const Piece& piece : pieces) {
    const ResolvedFont& font = fonts[piece.section];
    const float scale = font.pixels / font.font->FontSize;
    float y = origin.y + top[piece.line];
    const float line_height = top[piece.line + 1] - top[piece.line];
    switch (parts[piece.section].align) {
      case Align::Baseline:
        // On a line whose ascent is 18, a font with ascent 12 is drawn 6 pixels lower, so their
        // baselines meet.
        y += ascent[piece.line] - font.font->Ascent * scale;
        break;
      case Align::Top:
        break;
      case Align::Bottom:
        // The font's pixel box rests on the line's bottom.
        y += line_height - font.pixels;
        break;
      case Align::Middle:
        y += (line_height - font.pixels) / 2.0f;
        break;
    }
    const std::string_view text = parts[piece.section].text;
    draw->AddText(font.font, font.pixels, ImVec2(origin.x + piece.x, y), colour(parts[piece.section].colour),
                  text.data() + piece.begin, text.data() + piece.end);
  }
}

// Margins and radii are in points; Frame converts them with pt.
FrameStyle card_style(const Palette& palette) { return {ImVec2(16, 16), palette.surface, palette.border, 10}; }
FrameStyle inset_style(const Palette& palette) { return {ImVec2(14, 10), palette.inset, palette.border, 8}; }
FrameStyle tile_style(const Palette& palette) { return {ImVec2(12, 8), palette.inset, std::nullopt, 8}; }

Frame::Frame(std::string_view id, float width, const FrameStyle& style)
    : id_(ImGui::GetID(id.data(), id.data() + id.size())),
      start_(ImGui::GetCursorScreenPos()),
      width_(width),
      margin_(pt(style.margin.x), pt(style.margin.y)) {
  inner_width_ = std::max(width_ - 2.0f * margin_.x, 1.0f);
  // The height measured in an earlier frame; 0 in a frame's first frame, when no fill is drawn
  // yet.
  const float height = ImGui::GetStateStorage()->GetFloat(id_, 0.0f);
  if (height > 0.0f) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(start_.x + width_, start_.y + height);
    draw->AddRectFilled(start_, end, colour(style.fill), pt(style.radius));
    if (style.outline) draw->AddRect(start_, end, colour(*style.outline), pt(style.radius), 0, pt(1.0f));
  }
  // Content starts inside the margin and is grouped so its extent can be measured in finish.
  ImGui::SetCursorScreenPos(ImVec2(start_.x + margin_.x, start_.y + margin_.y));
  ImGui::BeginGroup();
}

// A frame whose end_clicked was not called ends without sensing clicks.
Frame::~Frame() {
  if (open_) finish(false);
}

bool Frame::end_clicked() {
  if (open_) finish(true);
  return clicked_;
}

void Frame::finish(bool sense_clicks) {
  open_ = false;
  ImGui::EndGroup();
  // The bottom of the content plus the bottom margin, from the frame's top.
  const float height = ImGui::GetItemRectMax().y + margin_.y - start_.y;
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // A change of more than half a pixel is stored and another frame is requested, so the fill
  // catches up without waiting for input.
  if (std::fabs(storage->GetFloat(id_, 0.0f) - height) > 0.5f) {
    storage->SetFloat(id_, height);
    request_frame();
  }
  // Back to the frame's top, so the button or dummy covers the whole frame and the cursor moves on
  // below it.
  ImGui::SetCursorScreenPos(start_);
  const ImVec2 size(width_, std::max(height, 1.0f));
  if (sense_clicks) {
    // Scoped by the frame's id, so each frame's "##frame" button has its own id.
    IdScope frame_id(static_cast<int>(id_));
    clicked_ = ImGui::InvisibleButton("##frame", size);
    show_keyboard_focus();
  } else {
    ImGui::Dummy(size);
  }
}

Flow::Flow(float width) : right_(ImGui::GetCursorScreenPos().x + width) {}

void Flow::next(float item_width) {
  // The next item goes on the same line only when it fits: a previous item ending at 300, spacing
  // 8 and width 100 reach 408, past a right edge at 400, so it starts a new line.
  if (!first_ && ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + item_width <= right_) ImGui::SameLine();
  first_ = false;
}

float Flow::room() const { return std::max(right_ - ImGui::GetCursorScreenPos().x, 1.0f); }

void columns(int n, float width, const std::function<void(int, float)>& draw) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // For example 500 wide in 3 columns with gaps of 8 gives (500 - 16) / 3, about 161.3 each; never
  // less than 1.
  const float column_width = std::max((width - gap * static_cast<float>(n - 1)) / static_cast<float>(n), 1.0f);
  float bottom = start.y;
  for (int i = 0; i < n; ++i) {
    ImGui::SetCursorScreenPos(ImVec2(start.x + static_cast<float>(i) * (column_width + gap), start.y));
    ImGui::BeginGroup();
    {
      IdScope column_id(i);
      draw(i, column_width);
    }
    ImGui::EndGroup();
    bottom = std::max(bottom, ImGui::GetItemRectMax().y);
  }
  // The cursor continues below the tallest column, and the dummy makes the layout take in the full
  // width.
  ImGui::SetCursorScreenPos(ImVec2(start.x, bottom));
  ImGui::Dummy(ImVec2(width, 0.0f));
}

bool link(std::string_view text, Font font, Rgba link_colour, float width) {
  const ResolvedFont resolved = resolve(font);
  // A width of zero or less leaves the text on the lines it has.
  const std::string lines = width > 0.0f ? wrapped(text, resolved, width) : std::string(text);
  const ImVec2 size = text_size(lines, font);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  bool clicked = false;
  {
    IdScope link_id(text);
    // The button is at least 1 by 1 even for empty text.
    clicked = ImGui::InvisibleButton("##link", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    show_keyboard_focus();
  }
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddText(resolved.font, resolved.pixels, at, colour(link_colour), lines.data(), lines.data() + lines.size());
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Underlined only while hovered, along the text block's bottom edge.
    draw->AddLine(ImVec2(at.x, at.y + size.y), ImVec2(at.x + size.x, at.y + size.y), colour(link_colour), pt(1.0f));
  }
  return clicked;
}

void hover_text(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  // The tooltip wraps at 35 font sizes less its current indent.
  const float width = ImGui::GetFontSize() * 35.0f - ImGui::GetCursorPosX();
  const std::string lines = wrapped(text, {ImGui::GetFont(), ImGui::GetFontSize()}, width);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
  ImGui::EndTooltip();
}

bool button(const char* label, ImVec2 size) {
  // Constructed before the button draws, so it sees the button's vertices.
  StateLabel state_label;
  return ImGui::Button(label, size);
}

bool small_button(const char* label) {
  StateLabel state_label;
  return ImGui::SmallButton(label);
}

bool selectable(const char* label, bool selected) {
  StateLabel state_label;
  return ImGui::Selectable(label, selected);
}

bool tree_node(const char* id, ImGuiTreeNodeFlags flags, std::string_view text) {
  StateLabel state_label;
  return ImGui::TreeNodeEx(id, flags, "%.*s", static_cast<int>(text.size()), text.data());
}

std::string fit_text(std::string_view text, float width) {
  auto text_width = [](std::string_view part) {
    return ImGui::CalcTextSize(part.data(), part.data() + part.size()).x;
  };
  if (text_width(text) <= width) return std::string(text);
  constexpr std::string_view ellipsis = "…";
  // The longest start of the text that fits with the ellipsis, found by halving over the
  // character boundaries.
  std::vector<std::size_t> ends;
  // ends holds the byte offset after each UTF-8 character; the min keeps a character cut off at
  // the end within the text.
  for (std::size_t at = 0; at < text.size();) {
    at += uni::utf8_character_length(text, at);
    ends.push_back(std::min(at, text.size()));
  }
  // A binary search over those offsets: for "abcd", ends is 1, 2, 3, 4, and low ends as the count
  // of prefixes that fit with the ellipsis.
  std::size_t low = 0, high = ends.size();  // ends[0 .. low) fit
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (text_width(std::string(text.substr(0, ends[middle])) + std::string(ellipsis)) <= width)
      low = middle + 1;
    else
      high = middle;
  }
  // When no prefix fits, the result is the ellipsis alone; trailing spaces are trimmed before it.
  const std::string_view kept = uni::trim_end(text.substr(0, low == 0 ? 0 : ends[low - 1]));
  return std::string(kept) + std::string(ellipsis);
}

bool enter_pressed(bool with_repeats) {
  // Either Enter key counts; with_repeats also counts the key's auto-repeat.
  return ImGui::IsKeyPressed(GLFW_KEY_ENTER, with_repeats) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, with_repeats);
}

void spinner() {
  const float size = ImGui::GetFrameHeight();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  const ImVec2 centre(at.x + size / 2.0f, at.y + size / 2.0f);
  const float radius = size / 2.0f - pt(3.0f);
  // The arc turns 6 radians a second and spans 4.2 radians in 24 segments.
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(centre, radius, start, start + 4.2f, 24);
  draw->PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, pt(2.0f));
  // Asks for another frame, so the spinner keeps turning while it is drawn.
  request_animation();
}

void request_frame() { frame_requested = true; }
void request_animation() { animation_requested = true; }

// Each request is reported once and cleared in the same step.
bool take_frame_request() { return std::exchange(frame_requested, false); }
bool take_animation_request() { return std::exchange(animation_requested, false); }

}  // namespace draw
