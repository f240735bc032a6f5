#pragma once
// The cards below the input form: the answer (its outcome's title, a tile per value with
// its copy button, the equation, assumptions and computing time, or the message of an
// answer not solved), the explanation, and the figure section.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/answer.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/state/shown_figure.hpp"
#include "zelq/solve/engine.hpp"

namespace views {

void answer_view(float width, const compute::ShownAnswer& answer, const draw::Palette& colours);
void explanation_view(float width, std::string_view explanation, const draw::Palette& colours);
void figure_section(float width, const std::vector<state::ShownFigure>& figures, const draw::Palette& colours);

// The answer card's title for an outcome.
std::string_view answer_title(engine::Outcome outcome);

// "Computed in" time: two decimals below 1 ms, one below 100 ms, none above.
std::string time_text(double ms);

// A value's text as the tile shows it: at most 1500 characters, a longer one cut there
// and ended with a blank and "…".
std::string shown_value_text(std::string_view text);

// What Copy puts on the clipboard: every digit, then the unit after a blank.
std::string copy_text(const compute::ShownValue& value);

// Figure cards per row: 2 from 900 points, else 1.
int figure_columns(float width);

// A figure's image at most as wide as the width and 0.8 points per pixel (figures are
// rasterised at twice their size), in its own proportions.
struct ImageSize {
  float width;
  float height;
};
ImageSize figure_size(float available, std::uint32_t pixel_width, std::uint32_t pixel_height);

}  // namespace views
