#pragma once
// Input rewriting: a figure varies one place of the caller's inputs by rewriting its
// text the way the user wrote it (the same unit text, the same list layout, a whole
// number where the input takes whole numbers), since the engine reads inputs as written.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/figures/plan/knobs.hpp"
#include "zelq/model/lib.hpp"

namespace figures {

// The text of an input value: a text itself, an integer's digits, a float as repr writes
// it, a JSON boolean or string; nothing for null, numbers, arrays and objects.
std::optional<std::string> input_text(const lib::InputValue& value);

// A quantity text split into its finite number and unit text ("4.7 kΩ" → 4.7, "kΩ").
std::optional<std::pair<double, std::string>> parse_quantity_text(std::string_view text);

// The inputs with the knob's place set to v; every input of the knob's name is rewritten.
std::vector<lib::NamedInput> inputs_with_number(const std::vector<lib::NamedInput>& inputs, const Knob& knob,
                                                double v);

// The inputs with every input of that name given the text.
std::vector<lib::NamedInput> inputs_with_text(const std::vector<lib::NamedInput>& inputs, std::string_view name,
                                              std::string_view text);

}  // namespace figures
