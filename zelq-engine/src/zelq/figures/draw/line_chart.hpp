#pragma once
// The line chart behind every figure that shows values as lines over a horizontal axis:
// it chooses the vertical range from the data, shades category bands, draws the frame
// and axes, the lines, their dots, a legend and one marked point.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/figures/draw/plot.hpp"

namespace figures {

// A point in plot coordinates, or a gap that breaks the line.
using LinePoint = std::optional<PlotPoint>;

struct LineSeries {
  std::string name;  // legend text, shown only with two or more series
  std::vector<LinePoint> points;
};

// One sample of a category band; a sample without a category belongs to no band.
struct ShadeSample {
  double x = 0;
  std::optional<std::string> category;
};

// Discrete x values are separate values rather than a continuous run: the horizontal
// range gets margins and every series gets its dots.
enum class XValues { Continuous, Discrete };
enum class XScale { Linear, Logarithmic };

struct LineChartSpec {
  double x_low = 0;
  double x_high = 1;
  std::string_view x_title;
  std::string_view y_title;
  std::optional<PlotPoint> marker;
  std::string_view marker_label;
  std::string_view note;
  XValues x_values = XValues::Continuous;
  XScale x_scale = XScale::Linear;  // honoured only for a positive, increasing range
};

// The chart's elements, with "CLIPID" where the clip-path id goes. Empty when a range is
// not finite even after widening (a document must never hold "inf" or "nan").
std::string line_chart(const std::vector<LineSeries>& series,
                       const std::vector<ShadeSample>& shades, const LineChartSpec& spec);

}  // namespace figures
