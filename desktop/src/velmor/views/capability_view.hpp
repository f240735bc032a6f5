#pragma once
// The central column's rules, apart from its drawing: which cards show, what a choice
// made in a card does once all cards are drawn, and the texts the cards are made of.

#include <string>
#include <string_view>
#include <vector>

#include "velmor/draw/palette.hpp"
#include "velmor/state/app.hpp"
#include "zelq/platform/json.hpp"

namespace views {

// What the input form asks of the frame; carried out after all cards are drawn.
struct FormRequests {
  bool compute = false;
  bool reset = false;
};

// The reading card shows while the stored reading was applied to the open capability
// (read_as) and that capability is the reading's own or one of its alternatives.
bool shows_reading_card(const state::App& app);

// The reading's capability, then its alternatives, leaving out the open capability.
std::vector<const search::CapabilityHit*> other_readings(const search::QuestionReading& reading,
                                                         std::string_view model_id, std::string_view key);

// "Read from the question: Vin = 20 V, n = 3." from the values read.
std::string read_values_line(const std::vector<search::ReadInput>& inputs);

// The formula tree of condition `index`: its cond_math entry when there is one, it is not
// null and it passes the tree check; none shows the condition as text.
const json::Value* condition_tree(const data::CapData& capability, std::size_t index);

// The text of a condition shown without a tree: a string itself, anything else its JSON.
std::string condition_text(const json::Value& condition);

// The family catalogue's display name of the model, else the id itself.
std::string model_display_name(std::string_view model_id);

// "No figure is drawn for these inputs." shows under a solved answer without figures
// while no computation runs.
bool shows_no_figure_note(const state::CapabilityView& view);

// A closest capability of an unread question: the record goes and the capability opens
// and computes.
void choose_closest(state::App& app, std::string_view model_id, std::string_view key);

// Reset restores the worked example (values, units, target) and computes; Compute
// computes. One computation at most, whatever was pressed.
void carry_out_form_requests(state::App& app, const FormRequests& requests);

// The model overview page: the topic grid's columns for a width, the model card's count
// line, and the page itself; a topic link opens and computes its capability.
int overview_columns(float width);
std::string overview_count_line(const data::IndexModel& model);
void model_overview(state::App& app, float width, const draw::Palette& colours, std::string_view model_id);

// A caption: the bold family at 11.5 points in the colour.
void section_caption(draw::Rgba colour, std::string_view text, float width);

}  // namespace views
