#pragma once
// Readers of the two boolean forms a text input can carry: an assignment list
// ("A=1, B=0") and a formula over named variables ("(a and b) -> c"). Neither evaluates
// anything; each reports where the variables and values stand (byte offsets) so that a
// caller can rewrite the text with other values. Texts over 400 bytes are refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// The longest text either reader reads.
inline constexpr std::size_t max_boolean_text_bytes = 400;

// One entry of an assignment list; its value is the text between the offsets.
struct BoolAssignment {
  std::string name;
  std::size_t value_start = 0;
  std::size_t value_end = 0;
  bool operator==(const BoolAssignment&) const = default;
};

// The truth of an assignment's value in its text: "true", "1" or "t" in any case.
bool assignment_truth(std::string_view text, const BoolAssignment& assignment);

// 1 to 6 assignments with distinct names when the whole text is such a list.
std::optional<std::vector<BoolAssignment>> parse_bool_assignments(std::string_view text);

struct VariableOccurrence {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string name;
  bool operator==(const VariableOccurrence&) const = default;
};

struct BoolFormula {
  std::vector<std::string> names;                // distinct, sorted by bytes; 1 to 6
  std::vector<VariableOccurrence> occurrences;   // in text order, repeats included
};

// The formula when the text passes the lexical check: known operators, constants,
// brackets, white space and variables only, at least one operator, 1 to 6 variables.
std::optional<BoolFormula> parse_bool_formula(std::string_view text);

}  // namespace figures
