#pragma once
// The bar chart that every bar figure draws, and the title of a figure that shows a
// computed output.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// One series of a bar chart. Category i takes values[i]; an absent value, or a position
// beyond the end of the list, draws no bar. The name shows only in the legend, which is
// drawn for two or more series.
struct BarSeries {
  std::string name;
  std::vector<std::optional<double>> values;
};

// The chart's elements: the axes (no x axis), then category by category the bars with
// their value labels and the category label, last the legend. Highlighted categories
// (0-based) take the highlight colour, with exactly one series only. Empty when there are
// no categories or no present value, or when the value range is not finite.
std::string bar_chart(const std::vector<std::string>& categories,
                      const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_title,
                      std::string_view y_title, std::string_view note);

// "The computed output voltage", or "The gain, as computed" for a label that begins with
// "the ".
std::string computed_title(std::string_view label);

}  // namespace figures
