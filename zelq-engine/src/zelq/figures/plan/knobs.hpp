#pragma once
// Knobs: the scalar places in the entered inputs that a figure can vary: a whole number
// input, one entry of a vector, one cell of a matrix, or a whole number written inside a
// text. This file finds the candidates, gives a knob's range and sample values, and
// names knobs and outputs for titles and axes. Probing (probing.hpp) decides which
// candidates are worth a figure and fills the fields marked "set by probing".

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/plan/context.hpp"
#include "zelq/figures/plan/outputs.hpp"

namespace figures {

enum class KnobPlace { Whole, Entry };

// How a sweep spreads its samples around the entered value; set by probing.
enum class RangeMode { Plain, Symmetric, Logarithmic, OutwardWalk };

struct Knob {
  KnobPlace place = KnobPlace::Whole;
  std::size_t index = 0;                     // an entry's position; a cell's, row by row
  std::optional<double> min;
  std::optional<double> max;
  std::optional<double> step;                // set by probing
  std::optional<std::size_t> columns;        // a matrix cell's row length
  std::string name;                          // the input's name
  std::string unit_as_written;               // after a number input's number; written back
  std::string label;
  std::string display_unit;
  std::vector<double> entries;               // all numbers of the vector or matrix
  std::vector<OutputRef> series;             // set by probing; the first is the headline
  std::optional<std::string> text;           // the whole text of a number inside a text
  std::pair<std::size_t, std::size_t> span;  // that number's byte offsets
  std::optional<std::string> text_output;    // set by probing
  std::optional<std::vector<double>> samples;  // set by probing on a small budget
  double value = 0.0;                        // the entered value
  bool integer = false;
  RangeMode range_mode = RangeMode::Plain;   // set by probing

  bool is_whole() const { return place == KnobPlace::Whole; }
  bool is_text_number() const { return is_whole() && text.has_value(); }
  bool is_matrix_cell() const { return place == KnobPlace::Entry && columns.has_value(); }
};

// The most candidates a plan probes.
inline constexpr std::size_t max_knobs = 10;

// The candidate knobs of the context's inputs, at most 10: scalars first, then entries
// and numbers inside texts, matrix cells only when nothing else is found.
std::vector<Knob> find_knobs(const PlanContext& context);

// The (lo, hi) over which the knob varies; lo < hi for finite values and bounds.
std::pair<double, double> knob_range(const Knob& knob);

// Ascending sample values over the range that hold the entered value; n ≥ 2.
std::vector<double> knob_samples(const Knob& knob, std::size_t n);

// "R1", "v[2]", "M[2,1]" or "the number in msg".
std::string knob_name(const Knob& knob);

// The knob's label, capitalised, with its unit: "Load resistance (ohm)". The label is cut
// so that the whole title fits title_chars (an x axis's by default) and keeps its unit.
std::string axis_title(const Knob& knob, std::size_t title_chars = max_x_title_chars);

// The meaning of the first output of that name, else the name.
std::string output_label(const std::vector<AnswerOutput>& outputs, std::string_view name);

// The short text of the first output of that name.
std::optional<std::string> output_value_text(const std::vector<AnswerOutput>& outputs,
                                             const std::optional<std::string>& name);

}  // namespace figures
