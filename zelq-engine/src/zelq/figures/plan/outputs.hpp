#pragma once
// An answer's outputs as the figures see them, and the small readers and writers of
// their values that the planner and every figure kind share. Numbers in texts carry 4
// significant digits.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/figures/draw/heat_map.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/solve/engine.hpp"

namespace figures {

// One computed value of an answer.
struct AnswerOutput {
  std::string name;
  json::Value value;     // a number, boolean, string, array or {"re", "im"} object
  std::string unit;      // "" or "1" for a plain number
  std::string meaning;   // "" when the model has none
  bool operator==(const AnswerOutput&) const = default;
};

// A numeric series of an answer: a whole output, or one entry of a list output.
struct OutputRef {
  std::string name;
  std::optional<std::size_t> index;  // absent for a whole output

  static OutputRef whole(std::string name) { return {std::move(name), std::nullopt}; }
  static OutputRef entry(std::string name, std::size_t index) { return {std::move(name), index}; }
  bool is_whole() const { return !index.has_value(); }
  bool operator==(const OutputRef&) const = default;
};

// The outputs of an answer: one per output entry for a procedure (meanings from its
// output specs), else the answer's one value named by its target for a relation.
std::vector<AnswerOutput> answer_outputs(const pack::Pack& model, std::string_view key, const engine::Answer& answer);

// A JSON number whose text reads as a finite float; nothing for anything else.
std::optional<double> finite_number(const json::Value& value);

// The elements as finite numbers, or nothing when one is not; empty for no elements.
std::optional<std::vector<double>> json_numbers(const json::Array& elements);

// "yes"/"no" for a boolean, a string of 1 to 48 characters itself; nothing otherwise.
std::optional<std::string> short_value_text(const json::Value& value);

// "name = value unit" for a number, complex object, list of numbers or short text.
std::optional<std::string> output_text(const AnswerOutput& output);

// The number that a reference points to in the first output of its name.
std::optional<double> output_number(const std::vector<AnswerOutput>& outputs, const OutputRef& ref);

// A finite number as (x, 0), or an object with finite "re" and "im".
std::optional<std::pair<double, double>> complex_value(const json::Value& value);

// "3 - 4i", "0.5 + 2i", or the real part alone when the imaginary part is zero.
std::string complex_text(double re, double im);

// The value text with 4 significant digits that figures show everywhere.
std::string sig4(double x);

// The first output of that name, or null.
const AnswerOutput* find_output(const std::vector<AnswerOutput>& outputs, std::string_view name);

// "Output voltage (V)", "V, entry 1": the output's meaning (else the name) capitalised
// and cut to 48 characters, the 1-based entry number, and the unit unless plain.
std::string series_label(const std::vector<AnswerOutput>& outputs, const OutputRef& ref);

// The rows of a matrix of finite numbers: 1 to 40 rows of one length, 1 to 40 entries.
std::optional<MatrixRows> matrix_rows(const json::Value& value);

}  // namespace figures
