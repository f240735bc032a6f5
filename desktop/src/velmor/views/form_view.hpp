#pragma once
// The input form card: heading and instruction, the "Find" chooser of a formula form, a
// grid of one to three columns of inputs (a widget by input type and a unit field), and
// Compute and Reset. It edits the form in place and reports what was asked for; the
// capability view carries that out after all cards are drawn.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/draw/palette.hpp"
#include "velmor/state/app.hpp"
#include "velmor/views/capability_view.hpp"

namespace views {

// Draws the form card's content; focus names the input whose field takes the keyboard focus.
FormRequests input_form(float width, state::CapabilityView& view, const draw::Palette& colours,
                        const std::optional<std::string>& focus);

// Columns of the input grid: one per 330 points, 1 to 3.
int input_columns(float width);

// Width of an input's value widget in a column: the column less the unit field (96 points
// for an input with a unit) and 8 points of spacing, at least 60 points.
float value_width(float width, const compute::InputRow& row);

// Positions of the rows shown: every row but the quantity to find.
std::vector<std::size_t> visible_rows(const compute::CapabilityForm& form);

// "symbol — meaning" of a row, as the target chooser lists it.
std::string target_entry(const compute::InputRow& row);

// The chooser's selected text: the target row's entry, the target itself when no row has
// it, empty without a target.
std::string target_text(const compute::CapabilityForm& form);

// Choosing a row as the quantity to find; choosing the current one changes nothing.
void choose_target(compute::CapabilityForm& form, std::string_view symbol);

// A choice or boolean input: the combo box's text, and the entries of its popup. An empty
// entry stands for "— default —", offered only by an optional input.
std::string choice_text(const compute::InputRow& row);
std::vector<std::string> choice_entries(const compute::InputRow& row);
// Choosing an entry: the default entry empties the value; another entry sets it.
void choose_entry(compute::InputRow& row, std::string_view entry);

}  // namespace views
