#pragma once
// The program's dark and light themes: the toolkit's standard dark or light look with the
// program's accent, border, text and background colours, rounder widgets and windows,
// and its text styles and spacing, which are the same in both themes.

#include <string_view>

#include "velmor/draw/colour.hpp"
#include "velmor/draw/fonts.hpp"
#include "velmor/draw/palette.hpp"

struct ImGuiContext;

namespace draw {

struct ThemeColours {
  Rgba accent;              // selection outline and links
  float selection_factor;   // shades the accent into the selection fill
  Rgba selection_fill;      // premultiplied
  Rgba border;              // frames, separators and widgets at rest, 1 point wide
  Rgba text;                // labels and widgets at rest
  Rgba faint_background;    // alternate rows, subtle highlights
  Rgba extreme_background;  // text fields, scroll bars
  Rgba window_fill;
  Rgba panel_fill;
};

ThemeColours theme_colours(Theme theme);

// The accent with every channel, alpha included, times the factor, plus 0.5, clamped
// and truncated: a premultiplied colour.
Rgba shaded(Rgba colour, float factor);

enum class TextStyle { Small, Body, Button, Monospace, Heading };

struct TextStyleFont {
  Family family;
  float size;  // points
};

TextStyleFont text_style(TextStyle style);

// Widgets at the body size are at least this tall.
inline constexpr float minimum_widget_height = 26.0f;

// Puts the theme into force in the context: the toolkit's standard look for it with the
// program's values, so switching back and forth never accumulates anything; sizes are
// multiplied by the window's content scale. The body text style becomes the default font
// when the fonts are installed.
void apply_theme(ImGuiContext& context, Theme theme, float scale = 1.0f);

// The theme that apply_theme put into force last (dark before any).
Theme applied_theme();

// The contrast of a label on a fill of straight alpha where it reads worst: over whichever
// of the theme's opaque backgrounds (the central area, the panels, the cards, their inset
// boxes, the toolkit's popups) gives the least.
double least_contrast(Rgba label, Rgba fill, Theme theme);

// The colour of a label drawn on a widget's fill in a state other than rest (hovered,
// focused, pressed, selected): the label's own colour when it reads on the fill wherever
// the fill lies in the theme (over any of its backgrounds) with the readable contrast,
// else the theme's text colour, else the other theme's, else black or white, whichever
// reads better. fill has straight alpha, as the toolkit's colours do.
Rgba readable_label(Rgba label, Rgba fill, Theme theme);

}  // namespace draw
