#pragma once
// Drawing helpers shared by the views and the formula widgets, over the toolkit's
// immediate-mode widgets:
//   sizes      points of the window's layout, scaled by its content scale
//   scopes     ids, colours, style values, fonts and wrap widths in force until a scope ends
//   text       labels in a font family at a size and colour, wrapped at a given width,
//              and texts of several styled sections laid out as one wrapped line
//   frames     cards, inset boxes and tiles drawn behind their content
//   layout     added space, wrapped rows of items and equal-width columns
//   widgets    links, hover texts and the busy spinner
//   frames     requests for another frame (a layout that settles, a turning spinner)
// Every view receives the width it may fill and passes widths on explicitly: the toolkit's
// own "available width" runs to the window's edge, not to a card's or a column's.

#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor/draw/fonts.hpp"
#include "velmor/draw/palette.hpp"

namespace draw {

// The window's content scale; every size in points goes through pt().
void set_scale(float scale);
float pt(float points);

struct Font {
  Family family;
  float size;  // points
};
inline constexpr Font body_font{Family::Proportional, 14.5f};
inline constexpr Font small_font{Family::Proportional, 12.0f};
inline constexpr Font mono_font{Family::Monospace, 14.0f};
inline constexpr Font caption_font{Family::Bold, 11.5f};
// The toolkit has no italic flag; the italic formula face sets the text instead.
inline constexpr Font italic_font{Family::MathItalic, 14.5f};
constexpr Font bold_font(float size) { return {Family::Bold, size}; }

ImU32 colour(Rgba rgba);
ImVec4 colour_vec(Rgba rgba);

// Scopes over the toolkit's stacks: each pops exactly what it pushed when it ends, so a
// pop count is never written by hand and an early return leaves no push behind.

// Ids of the widgets within the scope are made unique under this one.
class IdScope {
 public:
  explicit IdScope(int id);
  explicit IdScope(std::string_view id);
  ~IdScope();
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;
};

struct ColourSetting {
  ImGuiCol slot;
  ImVec4 colour;
};

// Style colours replaced until the scope ends, pushed in the order given.
class ColourScope {
 public:
  ColourScope(ImGuiCol slot, ImVec4 colour);
  explicit ColourScope(std::initializer_list<ColourSetting> settings);
  ~ColourScope();
  ColourScope(const ColourScope&) = delete;
  ColourScope& operator=(const ColourScope&) = delete;

 private:
  int count_ = 0;
};

// A style variable takes one number or a pair, as the toolkit declares it.
struct StyleSetting {
  ImGuiStyleVar variable;
  std::variant<float, ImVec2> value;
};

// Style values replaced until the scope ends, pushed in the order given.
class StyleScope {
 public:
  StyleScope(ImGuiStyleVar variable, float value);
  StyleScope(ImGuiStyleVar variable, ImVec2 value);
  explicit StyleScope(std::initializer_list<StyleSetting> settings);
  ~StyleScope();
  StyleScope(const StyleScope&) = delete;
  StyleScope& operator=(const StyleScope&) = delete;

 private:
  int count_ = 0;
};

// Text wraps at this x, in window coordinates, until the scope ends.
class WrapScope {
 public:
  explicit WrapScope(float wrap_x);
  ~WrapScope();
  WrapScope(const WrapScope&) = delete;
  WrapScope& operator=(const WrapScope&) = delete;
};

// Draws with the family's font at the size until the scope ends. Without the family's
// fonts (not installed) the current font stays.
class FontScope {
 public:
  explicit FontScope(Font font);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  bool pushed_ = false;
  float previous_window_scale_ = 1.0f;
};

// The size of a text in a style, unwrapped (its line feeds still break it).
ImVec2 text_size(std::string_view text, Font font);

// One label wrapped at width pixels from the cursor; no colour means the default text colour.
void label(std::string_view text, Font font, std::optional<Rgba> colour, float width);

// Vertical space of the given points, added to the spacing between two items.
void space(float points);

// Texts of their own styles laid out as one text, wrapped at width pixels; one item, so
// a hover text can follow it.
// A section sits on the line's baseline, or at its top, bottom or middle.
enum class Align { Baseline, Top, Bottom, Middle };
struct Section {
  std::string_view text;
  Font font;
  Rgba colour;
  Align align = Align::Baseline;
};
void sections(std::span<const Section> parts, float width);

// A piece of a laid-out text: bytes [begin, end) of section `section`, at x on line `line`.
struct Piece {
  std::size_t section;
  std::size_t begin;
  std::size_t end;
  float x;
  int line;
};
// The word-wrapping behind sections(): each section measured by its own font, lines
// broken only at white space (wrap.hpp), so a word may run across sections, and inside
// a word only when it alone is wider than the width; blanks at a break are dropped.
std::vector<Piece> wrap_sections(std::span<const Section> parts, float width);

// Frames: a fill with an outline and rounded corners around their content.
struct FrameStyle {
  ImVec2 margin;  // points, left and right / top and bottom
  Rgba fill;
  std::optional<Rgba> outline;  // 1 point wide
  float radius;                 // points
};
FrameStyle card_style(const Palette& palette);
FrameStyle inset_style(const Palette& palette);
FrameStyle tile_style(const Palette& palette);

// The frame is as wide as given; its fill is drawn first, with the height the frame had
// in the previous frame, so it lies behind the content; a change of height asks for one
// more frame. The id must be unique in the current id scope.
class Frame {
 public:
  Frame(std::string_view id, float width, const FrameStyle& style);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  float inner_width() const { return inner_width_; }
  // Ends the frame early and reports a click on it.
  bool end_clicked();

 private:
  void finish(bool sense_clicks);
  ImGuiID id_;
  ImVec2 start_;
  float width_;
  float inner_width_;
  ImVec2 margin_;
  bool open_ = true;
  bool clicked_ = false;
};

// Items side by side from the cursor, starting a new line before an item that would pass
// the right edge (width pixels from the start).
class Flow {
 public:
  explicit Flow(float width);
  void next(float item_width);
  // Width left on the current line, from the cursor to the right edge.
  float room() const;

 private:
  float right_;
  bool first_ = true;
};

// n equal columns across width; draw(i, column width) fills column i from the row's top.
// The cursor ends below the tallest column.
void columns(int n, float width, const std::function<void(int, float)>& draw);

// A text that reacts to clicks, underlined while hovered, wrapped at width pixels when
// given; true when clicked.
bool link(std::string_view text, Font font, Rgba colour, float width = -1.0f);

// The hover text of the last item; shown only while it is hovered and enabled.
void hover_text(std::string_view text);

// The toolkit's buttons, selectable rows and tree sections, whose labels change colour
// with the fill drawn under them: hovered, focused by the keyboard, pressed or selected,
// the label takes readable_label's colour for that fill in the theme in force (the
// toolkit draws every state's label in the one text colour). At rest it keeps its own.
bool button(const char* label, ImVec2 size = ImVec2(0.0f, 0.0f));
bool small_button(const char* label);
bool selectable(const char* label, bool selected);
bool tree_node(const char* id, ImGuiTreeNodeFlags flags, std::string_view text);

// The text as it fits in width pixels in the current font: whole when it fits, else cut
// between two characters and ended with "…" (blanks before it dropped).
std::string fit_text(std::string_view text, float width);

// Enter or keypad Enter went down in this frame; a held key counts once, unless the
// toolkit's repeats of it are asked for too.
bool enter_pressed(bool with_repeats = false);

// The busy spinner; it keeps frames coming while it is drawn.
void spinner();

// Requests for frames beyond the next event.
void request_frame();
void request_animation();
bool take_frame_request();
bool take_animation_request();

}  // namespace draw
