#include "velmor/state/actions.hpp"

#include <algorithm>

#include "velmor/compute/form.hpp"
#include "velmor/data/family.hpp"
#include "velmor/data/model.hpp"
#include "velmor/search/search.hpp"
#include "zelq/platform/unicode.hpp"

namespace state {
namespace {

std::string title_of(const data::CapData* record, std::string_view key) {
  if (record != nullptr) return record->name;
  std::string title(key);
  std::replace(title.begin(), title.end(), '_', ' ');
  return title;
}

std::string topic_of(std::string_view model_id, std::string_view key) {
  const std::optional<data::IndexCapability> listed = data::find_capability(data::catalogue(), model_id, key);
  return listed ? listed->topic->name : std::string();
}

bool is_blank(std::string_view text) { return uni::trim(text).empty(); }

const compute::InputRow* row_named(const compute::CapabilityForm& form, std::string_view symbol) {
  auto found = std::find_if(form.rows.begin(), form.rows.end(),
                            [&](const compute::InputRow& row) { return row.symbol == symbol; });
  return found == form.rows.end() ? nullptr : &*found;
}

const search::ReadInput* input_named(const std::vector<search::ReadInput>& inputs, std::string_view name) {
  auto found =
      std::find_if(inputs.begin(), inputs.end(), [&](const search::ReadInput& input) { return input.name == name; });
  return found == inputs.end() ? nullptr : &*found;
}

bool is_target_row(const compute::CapabilityForm& form, const compute::InputRow& row) {
  return form.target && *form.target == row.symbol;
}

// The quantity asked for, when the form offers the choice and the question names a row.
void take_target(compute::CapabilityForm& form, const search::QuestionReading& reading) {
  if (form.choose_target && reading.target && row_named(form, *reading.target) != nullptr)
    form.target = *reading.target;
}

// An alternative that the reading shares no input with keeps its worked example.
bool shares_an_input(const compute::CapabilityForm& form, const search::QuestionReading& reading) {
  return std::any_of(form.rows.begin(), form.rows.end(), [&](const compute::InputRow& row) {
    return !is_target_row(form, row) && input_named(reading.inputs, row.symbol) != nullptr;
  });
}

// The values read go in; every other input is emptied, worked example included. The
// target row is never touched.
void fill_form(compute::CapabilityForm& form, const std::vector<search::ReadInput>& inputs) {
  for (compute::InputRow& row : form.rows) {
    if (is_target_row(form, row)) continue;
    const search::ReadInput* read = input_named(inputs, row.symbol);
    if (read == nullptr) {
      row.value.clear();
      continue;
    }
    row.value = read->value;
    if (compute::has_unit(row)) row.unit = read->unit;
  }
}

// The first required input, other than the target, that is still blank.
std::optional<std::string> first_missing(const compute::CapabilityForm& form) {
  for (const compute::InputRow& row : form.rows)
    if (row.required && !is_target_row(form, row) && is_blank(row.value)) return row.symbol;
  return std::nullopt;
}

// The capability's row among the side panel's search results, if they hold it. The panel
// has just searched the same text, so the search's cache answers.
std::optional<std::size_t> result_row(const App& app, std::string_view model_id, std::string_view key) {
  const std::vector<search::CapabilityHit> hits =
      search::search(app.search, result_limit, *app.services.engine, search::process_cache());
  const auto found = std::find_if(hits.begin(), hits.end(), [&](const search::CapabilityHit& hit) {
    return hit.model_id == model_id && hit.key == key;
  });
  if (found == hits.end()) return std::nullopt;
  return static_cast<std::size_t>(found - hits.begin());
}

}  // namespace

void open_capability(App& app, std::string_view model_id, std::string_view key, ComputeNow compute) {
  const std::optional<std::size_t> position = data::model_position(model_id);
  if (!position) return;
  std::optional<compute::CapabilityForm> form = compute::build_inputs(key);
  if (!form) return;
  const data::CapData* record = data::find_capability(data::model(*position), key);

  CapabilityView view;
  view.key = std::string(key);
  view.title = title_of(record, key);
  view.topic = topic_of(model_id, key);
  view.form = std::move(*form);
  view.model = &data::MODELS[*position];
  view.cap = record;
  view.figures_theme = app.theme;
  // The previous view goes with its answer and figures.
  app.screen = std::move(view);

  app.reveal = CapabilityRef{std::string(model_id), std::string(key)};
  app.selected = result_row(app, model_id, key);
  app.read_as.reset();
  app.scroll_to_top = true;
  // A result still on its way for an earlier view is dropped when it arrives.
  ++app.request;
  if (compute == ComputeNow::Yes) start_computation(app);
}

void start_computation(App& app) {
  CapabilityView* view = app.view();
  if (view == nullptr) return;
  ++app.request;
  view->computing = true;
  ComputeJob job{app.tx, view->form, view->model, app.services.repaint, app.request, app.theme};
  // A view must not wait forever for a worker that never started.
  if (!app.services.start_worker(std::move(job))) {
    view->computing = false;
    view->answer = stopped_answer();
  }
}

void submit_question(App& app) {
  const std::string_view question = uni::trim(app.question);
  if (question.empty()) return;
  search::QuestionResult result = search::read_question(question, *app.services.engine, search::process_cache());
  if (auto* unread = std::get_if<search::NotUnderstood>(&result)) {
    app.reading.reset();
    app.not_understood = std::move(*unread);
    return;
  }
  app.not_understood.reset();
  app.reading = std::move(std::get<search::QuestionReading>(result));
  const std::string model_id(app.reading->hit.model_id);
  const std::string key = app.reading->hit.key;
  apply_reading(app, model_id, key);
}

void apply_reading(App& app, std::string_view model_id, std::string_view key) {
  if (!app.reading) {
    open_capability(app, model_id, key, ComputeNow::Yes);
    return;
  }
  const search::QuestionReading reading = *app.reading;
  const bool own = reading.hit.model_id == model_id && reading.hit.key == key;
  open_capability(app, model_id, key, ComputeNow::No);
  app.read_as = CapabilityRef{std::string(model_id), std::string(key)};
  // An opening that did nothing leaves any earlier view open: its form is not this
  // capability's and must not take the reading.
  CapabilityView* view = app.view();
  if (view == nullptr || view->key != key || view->model->id != model_id) return;

  compute::CapabilityForm& form = view->form;
  take_target(form, reading);
  if (!own && (form.rows.empty() || reading.inputs.empty() || !shares_an_input(form, reading))) {
    start_computation(app);
    return;
  }
  fill_form(form, reading.inputs);
  const std::optional<std::string> missing = first_missing(form);
  if (own && reading.answered) {
    start_computation(app);
  } else if (own) {
    app.focus = !reading.needs.empty() ? std::optional<std::string>(reading.needs.front()) : missing;
  } else if (!missing) {
    start_computation(app);
  } else {
    app.focus = missing;
  }
}

}  // namespace state
