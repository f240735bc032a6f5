/*
 * Draws the input form card and edits the open capability's form in place. The target chooser sets
 * form.target, visible_rows hides that row, and the remaining rows are laid out in a grid of
 * input_columns columns. Each row gets a combo for choice and boolean inputs or a text field
 * otherwise, plus a unit field when it has a unit. Enter in a field, Compute and Reset only set
 * flags in the FormRequests that input_form returns, for the caller to carry out after all cards.
 * A focus naming a row's symbol puts the keyboard into that row's text field in this frame.
 */
#include "velmor/views/form_view.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "velmor/compute/form.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/draw/ui.hpp"
#include "zelq/model/pack.hpp"

namespace views {
namespace {

// Shown when a choice value is empty: the first for a required input, the second for an optional
// one.
constexpr std::string_view choose_label = "— choose —";
constexpr std::string_view default_label = "— default —";

// Text fields of the form sit 6 × 4 points inside their frames.
struct FieldPadding : draw::StyleScope {
  FieldPadding() : StyleScope(ImGuiStyleVar_FramePadding, ImVec2(draw::pt(6.0f), draw::pt(4.0f))) {}
};

// Enter in a single-line field ends its editing: the field was active and lets go in
// the frame in which Enter went down. Enter asks for Compute, and the field takes its
// editing up again in the next frame, so it keeps the keyboard focus (and its focus
// frame) as it does after Ctrl+Enter: typing and Tab go on from it. A held Enter counts
// once, as a held Ctrl+Enter does, and the field takes its editing up after each repeat.
void compute_on_enter(FormRequests& requests) {
  // Must be called directly after its field, since IsItemDeactivated looks at the last item
  // submitted.
  if (!ImGui::IsItemDeactivated() || !draw::enter_pressed(true)) return;
  if (draw::enter_pressed()) requests.compute = true;
  draw::focus::keep_editing();
}

void target_chooser(compute::CapabilityForm& form, float width) {
  draw::Flow row(width);
  row.next(draw::text_size("Find", draw::bold_font(14.5f)).x);
  draw::label("Find", draw::bold_font(14.5f), std::nullopt, width);
  // Reserves at least 160 points on the line for the combo after the "Find" label.
  row.next(draw::pt(160.0f));
  // Capped at 460 points and kept 8 points short of the room left. The floor of 1 keeps the width
  // positive, since ImGui reads zero and negative widths as special cases.
  const float combo_width = std::min(row.room() - draw::pt(8.0f), draw::pt(460.0f));
  draw::IdScope form_id(form.key);
  ImGui::SetNextItemWidth(std::max(combo_width, 1.0f));
  if (draw::focus::combo("##target", target_text(form).c_str())) {
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
      const compute::InputRow& entry = form.rows[i];
      const bool selected = form.target && *form.target == entry.symbol;
      draw::IdScope entry_id(static_cast<int>(i));
      // A copy: choosing changes the target the entries are compared with.
      const std::string symbol = entry.symbol;
      if (draw::selectable(target_entry(entry).c_str(), selected)) choose_target(form, symbol);
    }
    ImGui::EndCombo();
  }
}

void input_label(const compute::InputRow& row, const draw::Palette& colours, float width) {
  draw::Flow line(width);
  line.next(draw::text_size(row.symbol, draw::mono_font).x);
  draw::label(row.symbol, draw::mono_font, colours.accent, width);
  // Optional inputs get "(optional)" after their meaning.
  const std::string meaning = row.required ? row.meaning : row.meaning + " (optional)";
  line.next(std::min(draw::text_size(meaning, draw::small_font).x, width));
  draw::label(meaning, draw::small_font, colours.muted, line.room());
}

void choice_combo(compute::InputRow& row, float width) {
  ImGui::SetNextItemWidth(width);
  if (!draw::focus::combo("##value", choice_text(row).c_str())) return;
  for (const std::string& entry : choice_entries(row)) {
    // The empty default entry counts as selected when the value is empty.
    const bool selected = entry.empty() ? row.value.empty() : row.value == entry;
    const std::string shown = entry.empty() ? std::string(default_label) : entry;
    if (draw::selectable(shown.c_str(), selected)) choose_entry(row, entry);
  }
  ImGui::EndCombo();
}

std::string_view field_hint(const compute::InputRow& row) {
  // Vector and matrix fields always hint their format. Other optional fields hint the default, and
  // required ones give no hint.
  if (row.type == pack::InputType::Vector) return "e.g. 1, 2, 3";
  if (row.type == pack::InputType::Matrix) return "e.g. [[1, 2], [3, 4]]";
  return row.required ? "" : "leave empty for the default";
}

void input_widgets(std::size_t position, compute::InputRow& row, float width, const std::optional<std::string>& focus,
                   FormRequests& requests) {
  // Scoped by the row's position and by its symbol, so the fields of every row get distinct ids.
  draw::IdScope position_id(static_cast<int>(position));
  draw::IdScope symbol_id(row.symbol);
  const float value_pixels = value_width(width, row);
  // Choice and boolean inputs use a combo; every other type uses a text field.
  if (row.type == pack::InputType::Choice || row.type == pack::InputType::Boolean) {
    choice_combo(row, value_pixels);
  } else {
    FieldPadding padding;
    ImGui::SetNextItemWidth(value_pixels);
    // SetKeyboardFocusHere acts on the next widget, so it must come before the field it focuses.
    if (focus && *focus == row.symbol) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextWithHint("##value", std::string(field_hint(row)).c_str(), &row.value);
    draw::focus::stop();
    compute_on_enter(requests);
  }
  if (compute::has_unit(row)) {
    FieldPadding padding;
    ImGui::SameLine();
    // 84 points wide; value_width leaves 96 points for the unit field.
    ImGui::SetNextItemWidth(draw::pt(84.0f));
    ImGui::InputText("##unit", &row.unit);
    draw::focus::stop();
    compute_on_enter(requests);
    draw::hover_text("Unit (any unit of the same kind, e.g. " + row.unit_kind + ")");
  }
}

// Compute in its own colours with bold text in both themes.
bool compute_button(bool computing) {
  // Disabled while a computation runs.
  ImGui::BeginDisabled(computing);
  bool clicked = false;
  {
    const draw::ButtonColours& own = draw::compute_button_colours;
    draw::ColourScope colours({
        {ImGuiCol_Button, draw::colour_vec(own.fill)},
        {ImGuiCol_ButtonHovered, draw::colour_vec(own.hovered)},
        {ImGuiCol_ButtonActive, draw::colour_vec(own.pressed)},
        {ImGuiCol_Text, draw::colour_vec(own.text)},
    });
    draw::FontScope bold(draw::bold_font(14.0f));
    clicked = draw::button("Compute", ImVec2(draw::pt(110.0f), draw::pt(30.0f)));
    draw::focus::stop();
  }
  draw::hover_text("Enter");
  ImGui::EndDisabled();
  return clicked;
}

void form_buttons(const state::CapabilityView& view, const draw::Palette& colours, float width,
                  FormRequests& requests) {
  draw::Flow row(width);
  row.next(draw::pt(110.0f));
  if (compute_button(view.computing)) requests.compute = true;
  row.next(draw::pt(80.0f));
  if (draw::button("Reset", ImVec2(draw::pt(80.0f), draw::pt(30.0f)))) requests.reset = true;
  draw::focus::stop();
  draw::hover_text("Back to the worked example");
  // The spinner takes one frame height, and only while computing. The offline note then takes the
  // room left on the line.
  if (view.computing) {
    row.next(ImGui::GetFrameHeight());
    draw::spinner();
  }
  const std::string_view offline = "Runs on this computer, offline.";
  row.next(draw::text_size(offline, draw::small_font).x);
  ImGui::AlignTextToFramePadding();
  draw::label(offline, draw::small_font, colours.muted, row.room());
}

}  // namespace

// Width divided by pt(330), rounded down and clamped: 2.1 × pt(330) gives 2, less than pt(330)
// gives 1, and 4 × pt(330) gives 3.
int input_columns(float width) { return std::clamp(static_cast<int>(std::floor(width / draw::pt(330.0f))), 1, 3); }

float value_width(float width, const compute::InputRow& row) {
  const float unit = compute::has_unit(row) ? draw::pt(96.0f) : 0.0f;
  // Example with a unit: pt(300) gives pt(196). With a unit, any column narrower than pt(164)
  // gives the pt(60) floor.
  return std::max(width - unit - draw::pt(8.0f), draw::pt(60.0f));
}

std::vector<std::size_t> visible_rows(const compute::CapabilityForm& form) {
  std::vector<std::size_t> visible;
  for (std::size_t i = 0; i < form.rows.size(); ++i)
    if (!form.target || *form.target != form.rows[i].symbol) visible.push_back(i);
  return visible;
}

std::string target_entry(const compute::InputRow& row) { return row.symbol + " — " + row.meaning; }

std::string target_text(const compute::CapabilityForm& form) {
  // Without a target, or with an empty one, the chooser shows empty text.
  if (!form.target || form.target->empty()) return "";
  for (const compute::InputRow& row : form.rows)
    if (row.symbol == *form.target) return target_entry(row);
  return *form.target;
}

void choose_target(compute::CapabilityForm& form, std::string_view symbol) {
  // Assigns only when the target changes.
  if (!form.target || *form.target != symbol) form.target = std::string(symbol);
}

std::string choice_text(const compute::InputRow& row) {
  if (!row.value.empty()) return row.value;
  return std::string(row.required ? choose_label : default_label);
}

std::vector<std::string> choice_entries(const compute::InputRow& row) {
  std::vector<std::string> entries;
  // An optional input's list starts with the empty default entry.
  if (!row.required) entries.emplace_back();
  // Boolean inputs offer "true" and "false" and ignore row.choices.
  if (row.type == pack::InputType::Boolean) {
    entries.emplace_back("true");
    entries.emplace_back("false");
  } else {
    entries.insert(entries.end(), row.choices.begin(), row.choices.end());
  }
  return entries;
}

void choose_entry(compute::InputRow& row, std::string_view entry) {
  // Assigns only when the value changes; the empty entry clears it.
  if (row.value != entry) row.value = std::string(entry);
}

FormRequests input_form(float width, state::CapabilityView& view, const draw::Palette& colours,
                        const std::optional<std::string>& focus) {
  FormRequests requests;
  compute::CapabilityForm& form = view.form;
  draw::Frame card("form", width, draw::card_style(colours));
  const float inner = card.inner_width();
  draw::label("Compute", draw::bold_font(17.0f), std::nullopt, inner);
  // Formula forms, which let the user choose the target, get the longer instruction.
  draw::label(form.choose_target
                  ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
                  : "Fill in the inputs (prefilled with a worked example), then press Compute.",
              draw::small_font, colours.muted, inner);
  draw::space(6);
  if (form.choose_target) {
    target_chooser(form, inner);
    draw::space(4);
  }
  // After the chooser: a target chosen in this frame is hidden in this frame.
  const std::vector<std::size_t> visible = visible_rows(form);
  const int n = input_columns(inner);
  // Steps through the visible rows n at a time. With 5 visible rows and n = 2, grid rows start at
  // 0, 2 and 4, and at 4 the second column's index 5 is past the end, so that column draws
  // nothing.
  for (std::size_t first = 0; first < visible.size(); first += static_cast<std::size_t>(n)) {
    draw::IdScope row_id(static_cast<int>(first));
    draw::columns(n, inner, [&](int column, float column_width) {
      const std::size_t index = first + static_cast<std::size_t>(column);
      if (index >= visible.size()) return;
      compute::InputRow& row = form.rows[visible[index]];
      // Brought into view by the keyboard with its name above and its unit beside it.
      draw::focus::Group input;
      input_label(row, colours, column_width);
      // Passes the row's position in form.rows, not its grid index, so its ids stay its own when a
      // target hides another row.
      input_widgets(visible[index], row, column_width, focus, requests);
    });
    draw::space(4);
  }
  draw::space(6);
  // The buttons come after the grid and add their own requests to those set by Enter in the
  // fields.
  form_buttons(view, colours, inner, requests);
  return requests;
}

}  // namespace views
