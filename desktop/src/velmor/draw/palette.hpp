#pragma once
// The window's two themes and the ten colours of the window in each. The frame builds the
// palette anew from the theme in force and lends it to the panels; nothing keeps it.

#include "velmor/draw/colour.hpp"

namespace draw {

// Figures are drawn in a theme too, so workers carry it as well as the window.
enum class Theme { Light, Dark };

struct Palette {
  Rgba background;  // the central area
  Rgba panel;       // top bar and side panel
  Rgba surface;     // cards
  Rgba border;      // outlines of the bars, the panel and the cards
  Rgba text;
  Rgba muted;   // secondary text
  Rgba accent;  // the brand, links, the About heading
  Rgba good;    // title of a solved answer
  Rgba bad;     // title of every other answer
  Rgba inset;   // boxes inside a card
};

constexpr Palette palette(Theme theme) {
  if (theme == Theme::Dark)
    return {{0x12, 0x11, 0x17}, {0x17, 0x16, 0x1d}, {0x1d, 0x1c, 0x25}, {0x30, 0x2e, 0x3b}, {0xe8, 0xe6, 0xef},
            {0xa0, 0x9d, 0xac}, {0xff, 0x5c, 0x93}, {0x3d, 0xd6, 0x9b}, {0xff, 0x8a, 0x7a}, {0x14, 0x13, 0x1a}};
  return {{0xf5, 0xf4, 0xf8}, {0xee, 0xec, 0xf3}, {0xff, 0xff, 0xff}, {0xe0, 0xde, 0xe8}, {0x1d, 0x1b, 0x26},
          {0x6b, 0x68, 0x78}, {0xe0, 0x30, 0x6f}, {0x12, 0x8a, 0x5e}, {0xb4, 0x3a, 0x2a}, {0xfa, 0xf9, 0xfc}};
}

// A button's fill in each state and its text.
struct ButtonColours {
  Rgba fill;
  Rgba hovered;
  Rgba pressed;
  Rgba text;
};

// The Compute button, the same in both themes: white on the light theme's accent, lighter
// when hovered and darker when pressed.
inline constexpr ButtonColours compute_button_colours{
    palette(Theme::Light).accent, {0xeb, 0x4a, 0x84}, {0xc4, 0x26, 0x5f}, {0xff, 0xff, 0xff}};

}  // namespace draw
