#pragma once
// The classes of the figures' style sheet (document.hpp), by what they draw. Every element
// a kind writes carries one of them; the sheet gives each its look, and readers of the
// documents (the desktop's copy of a figure) find the frame, the curves, the marks, the
// bars and the texts by them.

#include <array>
#include <string_view>

namespace figures::classes {

// The document element.
inline constexpr std::string_view figure = "zelqp";

// The plot: grid lines, the frame, tick labels and axis titles.
inline constexpr std::string_view grid = "zelqp-g";
inline constexpr std::string_view frame = "zelqp-f";
inline constexpr std::string_view tick_text = "zelqp-t";
inline constexpr std::string_view axis_title = "zelqp-l";

// Series, by their order: lines (curves), dots on them, bars and shadings.
inline constexpr std::array<std::string_view, 4> lines{"zelqp-c", "zelqp-c2", "zelqp-c3", "zelqp-c4"};
inline constexpr std::array<std::string_view, 4> dots{"zelqp-d", "zelqp-d2", "zelqp-d3", "zelqp-d4"};
inline constexpr std::array<std::string_view, 4> bars{"zelqp-b", "zelqp-b2", "zelqp-b3", "zelqp-b4"};
inline constexpr std::array<std::string_view, 4> shades{"zelqp-s", "zelqp-s2", "zelqp-s3", "zelqp-s4"};

// The marker of the entered point and its label (also the values line above the frame).
inline constexpr std::string_view marker = "zelqp-m";
inline constexpr std::string_view marker_text = "zelqp-mt";

// The value of a bar or a box, a legend's label, a node's value.
inline constexpr std::string_view bar_text = "zelqp-bt";
inline constexpr std::string_view legend_text = "zelqp-lt";
inline constexpr std::string_view value_text = "zelqp-vt";

// Outlines: rings, edges, boxes.
inline constexpr std::string_view outline = "zelqp-k";

// A heat map's positive and negative cells and their values.
inline constexpr std::string_view heat_positive = "zelqp-hp";
inline constexpr std::string_view heat_negative = "zelqp-hn";
inline constexpr std::string_view heat_text = "zelqp-ht";

}  // namespace figures::classes
