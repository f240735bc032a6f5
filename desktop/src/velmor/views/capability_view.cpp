// The central column: the unread-question card, then the model overview or the open
// capability as a stack of cards (reading, header, form, answer, explanation, figures).
// Cards only record choices; they are carried out after the last card.
//
//   rules            which cards show and what choices do
//   cards            unread question, reading, header
//   the column       capability_view

#include "velmor/views/capability_view.hpp"

#include <imgui.h>

#include <algorithm>

#include "velmor/data/family.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/typeset/tree.hpp"
#include "velmor/typeset/widgets.hpp"
#include "velmor/views/answer_view.hpp"
#include "velmor/views/form_view.hpp"
#include "velmor/views/views.hpp"

namespace views {
namespace {

// A hit is the given capability only when both its model id and its key match.
bool is_capability(const search::CapabilityHit& hit, std::string_view model_id, std::string_view key) {
  return hit.model_id == model_id && hit.key == key;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Rules

bool shows_reading_card(const state::App& app) {
  // Needs a stored reading, a read_as record and an open capability. read_as must name exactly the
  // open model and key, so any capability opened without it hides the card.
  const state::CapabilityView* view = app.view();
  if (!app.reading || !app.read_as || view == nullptr) return false;
  const std::string_view model_id = view->model->id;
  if (app.read_as->model_id != model_id || app.read_as->key != view->key) return false;
  // The open capability may be the reading's own hit or one of its alternatives; any other
  // capability shows no reading card.
  if (is_capability(app.reading->hit, model_id, view->key)) return true;
  return std::any_of(app.reading->alternatives.begin(), app.reading->alternatives.end(),
                     [&](const search::CapabilityHit& hit) { return is_capability(hit, model_id, view->key); });
}

std::vector<const search::CapabilityHit*> other_readings(const search::QuestionReading& reading,
                                                         std::string_view model_id, std::string_view key) {
  // Pointers into reading.hit and reading.alternatives: they stay valid only while the reading is
  // neither replaced nor changed. The main hit comes first, then the alternatives in stored order;
  // every entry naming the open capability is dropped, wherever it appears.
  std::vector<const search::CapabilityHit*> others;
  if (!is_capability(reading.hit, model_id, key)) others.push_back(&reading.hit);
  for (const search::CapabilityHit& hit : reading.alternatives)
    if (!is_capability(hit, model_id, key)) others.push_back(&hit);
  return others;
}

std::string read_values_line(const std::vector<search::ReadInput>& inputs) {
  // Example: inputs {Vin, 20, V} and {n, 3, no unit} give "Read from the question: Vin = 20 V, n =
  // 3."; no inputs give "Read from the question: .".
  std::string line = "Read from the question: ";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i > 0) line += ", ";
    line += inputs[i].name + " = " + inputs[i].value;
    if (!inputs[i].unit.empty()) line += " " + inputs[i].unit;
  }
  return line + ".";
}

const json::Value* condition_tree(const data::CapData& capability, std::size_t index) {
  // cond_math may be shorter than conditions; a missing index then means no tree.
  if (index >= capability.cond_math.size()) return nullptr;
  const std::optional<json::Value>& tree = capability.cond_math[index];
  // An absent entry, a JSON null or a tree that typeset::check_node rejects all give nullptr, and
  // the caller falls back to the condition's text.
  if (!tree || tree->is_null() || !typeset::check_node(*tree)) return nullptr;
  return &*tree;
}

std::string condition_text(const json::Value& condition) {
  // A string condition shows as its bare text, without JSON quotes.
  return condition.is_string() ? condition.as_string() : json::write(condition);
}

std::string model_display_name(std::string_view model_id) {
  const data::IndexModel* model = data::find_model(data::catalogue(), model_id);
  // A model missing from the catalogue shows under its raw id.
  return model != nullptr ? model->display : std::string(model_id);
}

bool shows_no_figure_note(const state::CapabilityView& view) {
  // All four must hold. With no answer, or with an unsolved one, there is no note, and none shows
  // while a computation runs.
  return view.figures.empty() && view.answer && view.answer->solved() && !view.computing;
}

void choose_closest(state::App& app, std::string_view model_id, std::string_view key) {
  // The choice names texts of the record: copy them before it goes.
  const std::string model(model_id), capability(key);
  // Dropping the record removes the not-read card. ComputeNow::Yes has open_capability start
  // computing the newly opened capability at once.
  app.not_understood.reset();
  state::open_capability(app, model, capability, state::ComputeNow::Yes);
}

void carry_out_form_requests(state::App& app, const FormRequests& requests) {
  state::CapabilityView* view = app.view();
  if (view == nullptr) return;
  // Reset wins when both flags are set, so start_computation runs once per frame at most. Every
  // row, the target row included, gets back its example value and unit, then the example target.
  if (requests.reset) {
    compute::CapabilityForm& form = view->form;
    for (compute::InputRow& row : form.rows) {
      row.value = row.example_value;
      row.unit = row.example_unit;
    }
    form.target = form.example_target;
    state::start_computation(app);
  } else if (requests.compute) {
    state::start_computation(app);
  }
}

void section_caption(draw::Rgba colour, std::string_view text, float width) {
  draw::label(text, draw::caption_font, colour, width);
}

// ---------------------------------------------------------------------------------------
// Cards

namespace {

// Owned copies of the chosen hit's model id and key, so the choice stays usable after the card
// that recorded it is finished.
struct Choice {
  std::string model_id;
  std::string key;
};

void question_line(std::string_view question, const draw::Palette& colours, float width) {
  draw::label("Your question: " + std::string(question), draw::italic_font, colours.muted, width);
}

void closest_list(const search::NotUnderstood& record, const draw::Palette& colours, float width,
                  std::optional<Choice>& chosen) {
  // Each item's text width is measured and passed to row.next before the item is drawn with
  // row.room() as its width.
  draw::Flow row(width);
  const std::string_view lead = "Closest capabilities:";
  row.next(draw::text_size(lead, draw::small_font).x);
  draw::label(lead, draw::small_font, colours.muted, row.room());
  for (std::size_t i = 0; i < record.closest.size(); ++i) {
    const search::CapabilityHit& hit = record.closest[i];
    const std::string text = hit.title + " (" + hit.model_name + ")";
    row.next(draw::text_size(text, draw::small_font).x);
    // Scoping by index keeps two entries with the same text from sharing an ImGui id. When several
    // links are clicked in one frame, the last one is chosen.
    draw::IdScope entry_id(static_cast<int>(i));
    if (draw::link(text, draw::small_font, colours.accent, row.room()))
      chosen = Choice{std::string(hit.model_id), hit.key};
  }
}

void not_understood_view(float width, std::string_view question, const search::NotUnderstood& record,
                         const draw::Palette& colours, std::optional<Choice>& chosen) {
  draw::Frame card("not_understood", width, draw::card_style(colours));
  const float inner = card.inner_width();
  draw::label("Not read", draw::bold_font(14.5f), std::nullopt, inner);
  question_line(question, colours, inner);
  draw::label(record.message, draw::body_font, colours.bad, inner);
  if (!record.closest.empty()) closest_list(record, colours, inner, chosen);
}

void reading_view(float width, const state::App& app, const state::CapabilityView& view, const draw::Palette& colours,
                  std::optional<Choice>& chosen) {
  // Precondition: app.reading is set, as shows_reading_card checks before this card is drawn.
  const search::QuestionReading& reading = *app.reading;
  const std::string_view model_id = view.model->id;
  // own is false when the open capability was picked from the alternatives. It is then marked
  // "(your choice)", and the reading's message and read values, which belong to the main hit, stay
  // hidden.
  const bool own = is_capability(reading.hit, model_id, view.key);
  draw::Frame card("reading", width, draw::card_style(colours));
  const float inner = card.inner_width();
  {
    draw::Flow row(inner);
    row.next(draw::text_size("Read as:", draw::bold_font(14.5f)).x);
    draw::label("Read as:", draw::bold_font(14.5f), std::nullopt, row.room());
    // The measured width is capped at the card's inner width, so a very long title still fits the
    // row.
    row.next(std::min(draw::text_size(view.title, draw::bold_font(14.5f)).x, inner));
    draw::label(view.title, draw::bold_font(14.5f), colours.accent, row.room());
    if (!own) {
      row.next(draw::text_size("(your choice)", draw::small_font).x);
      draw::label("(your choice)", draw::small_font, colours.muted, row.room());
    }
  }
  question_line(app.question, colours, inner);
  if (own && !reading.answered && !reading.message.empty())
    draw::label(reading.message, draw::body_font, colours.bad, inner);
  if (own && !reading.inputs.empty())
    draw::label(read_values_line(reading.inputs), draw::small_font, colours.muted, inner);

  const std::vector<const search::CapabilityHit*> others = other_readings(reading, model_id, view.key);
  // No card row for alternatives when the open capability is the only one the reading names.
  if (others.empty()) return;
  draw::Flow row(inner);
  row.next(draw::text_size("Or read as:", draw::small_font).x);
  draw::label("Or read as:", draw::small_font, colours.muted, row.room());
  for (std::size_t i = 0; i < others.size(); ++i) {
    const search::CapabilityHit& hit = *others[i];
    // Alternatives from the open model show only their title; those from other models add the
    // model's name.
    const std::string text = hit.model_id == model_id ? hit.title : hit.title + " (" + hit.model_name + ")";
    row.next(draw::text_size(text, draw::small_font).x);
    draw::IdScope entry_id(static_cast<int>(i));
    if (draw::link(text, draw::small_font, colours.accent, row.room()))
      chosen = Choice{std::string(hit.model_id), hit.key};
  }
}

void capability_header(float width, const state::CapabilityView& view, const draw::Palette& colours) {
  draw::Frame card("header", width, draw::card_style(colours));
  const float inner = card.inner_width();
  // Example caption: "<display name> · <topic>". The model and the title show even without
  // capability data.
  section_caption(colours.muted, model_display_name(view.model->id) + " · " + view.topic, inner);
  draw::label(view.title, draw::bold_font(24.0f), std::nullopt, inner);
  if (view.cap == nullptr) return;
  const data::CapData& capability = *view.cap;
  // The equation box shows when there is equation text or a math tree.
  if (!capability.eq.empty() || capability.math) {
    draw::space(4);
    draw::Frame box("equation", inner, draw::inset_style(colours));
    typeset::formula_widget(capability, colours, box.inner_width());
  }
  if (!capability.purpose.empty()) {
    draw::space(4);
    draw::label(capability.purpose, draw::body_font, std::nullopt, inner);
  }
  if (!capability.conditions.empty()) {
    draw::space(4);
    section_caption(colours.muted, "Holds when", inner);
    for (std::size_t i = 0; i < capability.conditions.size(); ++i) {
      // An index scope per condition, so condition widgets with equal content keep distinct ids.
      draw::IdScope condition_id(static_cast<int>(i));
      // Receives the checked tree, or nullptr, together with the raw condition.
      typeset::condition_widget(colours.text, colours.accent, condition_tree(capability, i), capability.conditions[i],
                                inner);
    }
  }
}

// The open capability's cards, then what was chosen in them.
void capability_steps(float width, state::App& app, const draw::Palette& colours) {
  // Precondition: app.view() is non-null, as on the capability screen.
  state::CapabilityView& view = *app.view();
  // The focus request is taken out of app, so the keyboard focus is set in this frame only and not
  // again in the next.
  const std::optional<std::string> focus = std::exchange(app.focus, std::nullopt);
  std::optional<Choice> reading_choice;
  if (shows_reading_card(app)) {
    reading_view(width, app, view, colours, reading_choice);
    draw::space(10);
  }
  capability_header(width, view, colours);
  draw::space(10);
  const FormRequests requests = input_form(width, view, colours, focus);
  draw::space(10);
  if (view.answer) {
    answer_view(width, *view.answer, colours);
    draw::space(10);
    if (view.answer->solved() && view.answer->explanation) {
      explanation_view(width, *view.answer->explanation, colours);
      draw::space(10);
    }
  }
  // Figures take precedence; the note shows only when there are none and the answer is solved.
  if (!view.figures.empty())
    figure_section(width, view.figures, colours);
  else if (shows_no_figure_note(view))
    draw::label("No figure is drawn for these inputs.", draw::small_font, colours.muted, width);

  // Choices are carried out only after every card is drawn, so the whole frame is drawn from one
  // state. Form requests go first, the reading choice last.
  carry_out_form_requests(app, requests);
  if (reading_choice) state::apply_reading(app, reading_choice->model_id, reading_choice->key);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The column

void capability_view(float width, state::App& app, const draw::Palette& colours) {
  // Scopes the ids of every card in the column under "column".
  draw::IdScope column_id("column");
  if (app.not_understood) {
    const search::NotUnderstood record = *app.not_understood;
    std::optional<Choice> chosen;
    not_understood_view(width, app.question, record, colours, chosen);
    draw::space(10);
    // Before the screen is drawn, so the capability opened shows in this frame.
    if (chosen) choose_closest(app, chosen->model_id, chosen->key);
  }
  // The start screen shows the first catalogue model's overview, an overview screen shows the
  // model it names, and any other screen shows the open capability.
  if (std::holds_alternative<state::StartScreen>(app.screen))
    model_overview(app, width, colours, data::MODELS[0].id);
  else if (const auto* overview = std::get_if<state::OverviewScreen>(&app.screen))
    model_overview(app, width, colours, overview->model_id);
  else
    capability_steps(width, app, colours);
  draw::space(24);
}

}  // namespace views
