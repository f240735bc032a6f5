#include "velmor/views/form_view.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "velmor/compute/form.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/ui.hpp"
#include "zelq/model/pack.hpp"

namespace app {
namespace {

constexpr std::string_view choose_label = "— choose —";
constexpr std::string_view default_label = "— default —";

// Text fields of the form sit 6 × 4 points inside their frames.
struct FieldPadding : ui::StyleScope {
  FieldPadding() : StyleScope(ImGuiStyleVar_FramePadding, ImVec2(ui::pt(6.0f), ui::pt(4.0f))) {}
};

// Enter in a single-line field ends its editing: the field was active and lets go in
// the frame in which Enter went down.
bool ended_with_enter() { return ImGui::IsItemDeactivated() && ui::enter_pressed(); }

void target_chooser(compute::CapabilityForm& form, float width) {
  ui::Flow row(width);
  row.next(ui::text_size("Find", ui::bold_font(14.5f)).x);
  ui::label("Find", ui::bold_font(14.5f), std::nullopt, width);
  row.next(ui::pt(160.0f));
  const float combo_width = std::min(row.room() - ui::pt(8.0f), ui::pt(460.0f));
  ui::IdScope form_id(form.key);
  ImGui::SetNextItemWidth(std::max(combo_width, 1.0f));
  if (focus::combo("##target", target_text(form).c_str())) {
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
      const compute::InputRow& entry = form.rows[i];
      const bool selected = form.target && *form.target == entry.symbol;
      ui::IdScope entry_id(static_cast<int>(i));
      // A copy: choosing changes the target the entries are compared with.
      const std::string symbol = entry.symbol;
      if (ImGui::Selectable(target_entry(entry).c_str(), selected)) choose_target(form, symbol);
    }
    ImGui::EndCombo();
  }
}

void input_label(const compute::InputRow& row, const Palette& colours, float width) {
  ui::Flow line(width);
  line.next(ui::text_size(row.symbol, ui::mono_font).x);
  ui::label(row.symbol, ui::mono_font, colours.accent, width);
  const std::string meaning = row.required ? row.meaning : row.meaning + " (optional)";
  line.next(std::min(ui::text_size(meaning, ui::small_font).x, width));
  ui::label(meaning, ui::small_font, colours.muted, line.room());
}

void choice_combo(compute::InputRow& row, float width) {
  ImGui::SetNextItemWidth(width);
  if (!focus::combo("##value", choice_text(row).c_str())) return;
  for (const std::string& entry : choice_entries(row)) {
    const bool selected = entry.empty() ? row.value.empty() : row.value == entry;
    const std::string shown = entry.empty() ? std::string(default_label) : entry;
    if (ImGui::Selectable(shown.c_str(), selected)) choose_entry(row, entry);
  }
  ImGui::EndCombo();
}

std::string_view field_hint(const compute::InputRow& row) {
  if (row.type == pack::InputType::vector) return "e.g. 1, 2, 3";
  if (row.type == pack::InputType::matrix) return "e.g. [[1, 2], [3, 4]]";
  return row.required ? "" : "leave empty for the default";
}

void input_widgets(std::size_t position, compute::InputRow& row, float width, const std::optional<std::string>& focus,
                   FormRequests& requests) {
  ui::IdScope position_id(static_cast<int>(position));
  ui::IdScope symbol_id(row.symbol);
  const float value_pixels = value_width(width, row);
  if (row.type == pack::InputType::choice || row.type == pack::InputType::boolean) {
    choice_combo(row, value_pixels);
  } else {
    FieldPadding padding;
    ImGui::SetNextItemWidth(value_pixels);
    if (focus && *focus == row.symbol) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextWithHint("##value", std::string(field_hint(row)).c_str(), &row.value);
    focus::stop();
    if (ended_with_enter()) requests.compute = true;
  }
  if (compute::has_unit(row)) {
    FieldPadding padding;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ui::pt(84.0f));
    ImGui::InputText("##unit", &row.unit);
    focus::stop();
    ui::hover_text("Unit (any unit of the same kind, e.g. " + row.unit_kind + ")");
    if (ended_with_enter()) requests.compute = true;
  }
}

// Compute in the accent colour with white bold text in both themes.
bool compute_button(bool computing) {
  ImGui::BeginDisabled(computing);
  bool clicked = false;
  {
    ui::ColourScope colours({
        {ImGuiCol_Button, ui::colour_vec({0xe0, 0x30, 0x6f})},
        {ImGuiCol_ButtonHovered, ui::colour_vec({0xeb, 0x4a, 0x84})},
        {ImGuiCol_ButtonActive, ui::colour_vec({0xc4, 0x26, 0x5f})},
        {ImGuiCol_Text, ui::colour_vec({0xff, 0xff, 0xff})},
    });
    ui::FontScope bold(ui::bold_font(14.0f));
    clicked = ImGui::Button("Compute", ImVec2(ui::pt(110.0f), ui::pt(30.0f)));
    focus::stop();
  }
  ui::hover_text("Enter");
  ImGui::EndDisabled();
  return clicked;
}

void form_buttons(const CapabilityView& view, const Palette& colours, float width, FormRequests& requests) {
  ui::Flow row(width);
  row.next(ui::pt(110.0f));
  if (compute_button(view.computing)) requests.compute = true;
  row.next(ui::pt(80.0f));
  if (ImGui::Button("Reset", ImVec2(ui::pt(80.0f), ui::pt(30.0f)))) requests.reset = true;
  focus::stop();
  ui::hover_text("Back to the worked example");
  if (view.computing) {
    row.next(ImGui::GetFrameHeight());
    ui::spinner();
  }
  const std::string_view offline = "Runs on this computer, offline.";
  row.next(ui::text_size(offline, ui::small_font).x);
  ImGui::AlignTextToFramePadding();
  ui::label(offline, ui::small_font, colours.muted, row.room());
}

}  // namespace

int input_columns(float width) { return std::clamp(static_cast<int>(std::floor(width / ui::pt(330.0f))), 1, 3); }

float value_width(float width, const compute::InputRow& row) {
  const float unit = compute::has_unit(row) ? ui::pt(96.0f) : 0.0f;
  return std::max(width - unit - ui::pt(8.0f), ui::pt(60.0f));
}

std::vector<std::size_t> visible_rows(const compute::CapabilityForm& form) {
  std::vector<std::size_t> visible;
  for (std::size_t i = 0; i < form.rows.size(); ++i)
    if (!form.target || *form.target != form.rows[i].symbol) visible.push_back(i);
  return visible;
}

std::string target_entry(const compute::InputRow& row) { return row.symbol + " — " + row.meaning; }

std::string target_text(const compute::CapabilityForm& form) {
  if (!form.target || form.target->empty()) return "";
  for (const compute::InputRow& row : form.rows)
    if (row.symbol == *form.target) return target_entry(row);
  return *form.target;
}

void choose_target(compute::CapabilityForm& form, std::string_view symbol) {
  if (!form.target || *form.target != symbol) form.target = std::string(symbol);
}

std::string choice_text(const compute::InputRow& row) {
  if (!row.value.empty()) return row.value;
  return std::string(row.required ? choose_label : default_label);
}

std::vector<std::string> choice_entries(const compute::InputRow& row) {
  std::vector<std::string> entries;
  if (!row.required) entries.emplace_back();
  if (row.type == pack::InputType::boolean) {
    entries.emplace_back("true");
    entries.emplace_back("false");
  } else {
    entries.insert(entries.end(), row.choices.begin(), row.choices.end());
  }
  return entries;
}

void choose_entry(compute::InputRow& row, std::string_view entry) {
  if (row.value != entry) row.value = std::string(entry);
}

FormRequests input_form(float width, CapabilityView& view, const Palette& colours,
                        const std::optional<std::string>& focus) {
  FormRequests requests;
  compute::CapabilityForm& form = view.form;
  ui::Frame card("form", width, ui::card_style(colours));
  const float inner = card.inner_width();
  ui::label("Compute", ui::bold_font(17.0f), std::nullopt, inner);
  ui::label(form.choose_target
                ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
                : "Fill in the inputs (prefilled with a worked example), then press Compute.",
            ui::small_font, colours.muted, inner);
  ui::space(6);
  if (form.choose_target) {
    target_chooser(form, inner);
    ui::space(4);
  }
  // After the chooser: a target chosen in this frame is hidden in this frame.
  const std::vector<std::size_t> visible = visible_rows(form);
  const int n = input_columns(inner);
  for (std::size_t first = 0; first < visible.size(); first += static_cast<std::size_t>(n)) {
    ui::IdScope row_id(static_cast<int>(first));
    ui::columns(n, inner, [&](int column, float column_width) {
      const std::size_t index = first + static_cast<std::size_t>(column);
      if (index >= visible.size()) return;
      compute::InputRow& row = form.rows[visible[index]];
      input_label(row, colours, column_width);
      input_widgets(visible[index], row, column_width, focus, requests);
    });
    ui::space(4);
  }
  ui::space(6);
  form_buttons(view, colours, inner, requests);
  return requests;
}

}  // namespace app
