// The side panel: the search box, then in one scroll area the results for its text or,
// while it is blank, the topic tree.

#include "velmor/views/side_panel.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "velmor/data/family.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/search/search.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/views.hpp"
#include "zelq/platform/unicode.hpp"

namespace views {
namespace {

// Draws a hit as two lines: its title, then "model name · topic" in the small font.
void hit_row(const search::CapabilityHit& hit, draw::Rgba text, draw::Rgba muted, float width) {
  draw::label(hit.title, draw::body_font, text, width);
  draw::label(hit.model_name + " · " + hit.topic, draw::small_font, muted, width);
}

// Draws one clickable row per hit, highlighting the one at app.selected, and opens a clicked hit
// only after the loop, so the state does not change while the rows are drawn.
void result_list(state::App& app, const draw::Palette& colours, const std::vector<search::CapabilityHit>& hits,
                 float width) {
  if (hits.empty()) {
    draw::label("Nothing matches. Try fewer or shorter words.", draw::body_font, colours.muted, width);
    return;
  }
  // row_tint returns a premultiplied colour; the row's fill and the contrast check take it
  // unpremultiplied.
  const draw::Rgba tint = draw::unpremultiplied(row_tint(colours.accent, app.theme));
  // The highlighted row's lines in colours that read on its tint.
  const draw::Rgba tinted_text = draw::readable_label(colours.text, tint, app.theme);
  const draw::Rgba tinted_muted = draw::readable_label(colours.muted, tint, app.theme);
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    draw::IdScope hit_id(static_cast<int>(i));
    // app.selected is an index into this frame's hits; an index past the end highlights no row.
    const bool highlighted = i == app.selected;
    // Rows that are not highlighted get a fully transparent fill, so only the highlighted row
    // shows a tint.
    draw::Frame row("hit", width, {ImVec2(8, 5), highlighted ? tint : draw::Rgba{0, 0, 0, 0}, std::nullopt, 6});
    if (highlighted)
      hit_row(hits[i], tinted_text, tinted_muted, row.inner_width());
    else
      hit_row(hits[i], colours.text, colours.muted, row.inner_width());
    if (row.end_clicked()) clicked = i;
    // The highlighted row is scrolled into view in every frame it is drawn, so walking with Up and
    // Down keeps it visible; with a single hit nothing is scrolled.
    if (highlighted && hits.size() > 1)
      ImGui::ScrollToBringRectIntoView(ImGui::GetCurrentWindow(),
                                       ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
  }
  if (clicked) {
    const search::CapabilityHit& hit = hits[*clicked];
    state::open_capability(app, hit.model_id, hit.key, state::ComputeNow::Yes);
  }
}

// What a click in the tree asked for during one frame: a capability key, the overview, or both.
// model_tree acts on it only after the tree is drawn.
struct TreeChoice {
  std::optional<std::string> key;
  bool overview = false;
};

// Draws one selectable row per capability. A row is selected when current names the same model id
// and key, and it is centred in the list only in a frame that carries a reveal.
void topic_rows(const data::IndexModel& model, const data::IndexTopic& topic,
                const std::optional<state::CapabilityRef>& current, bool revealing, TreeChoice& choice) {
  draw::FontScope rows({draw::Family::Proportional, 13.5f});
  for (std::size_t i = 0; i < topic.caps.size(); ++i) {
    const auto& [key, title, kind] = topic.caps[i];
    const bool selected = current && current->model_id == model.id && current->key == key;
    draw::IdScope row_id(static_cast<int>(i));
    // A title too long for the row ends in "…" and shows whole in the row's hover text,
    // which the keyboard's focus shows too. The row never reaches past the list's edge, so
    // the list has nothing to scroll sideways to when the row takes the focus.
    const std::string shown = draw::fit_text(title, ImGui::GetContentRegionAvail().x);
    // The "###row" suffix fixes the id whatever the fitted text is, so a row whose shortened title
    // changes with the width keeps its id; the index scope keeps rows apart.
    if (draw::selectable((shown + "###row").c_str(), selected)) choice.key = key;
    draw::focus::stop();
    if (shown != title) draw::hover_text(title);
    // SetScrollHereY(0.5f) puts the row at the middle of the list's height.
    if (selected && revealing) ImGui::SetScrollHereY(0.5f);
  }
}

// Draws the overview link first, then a collapsible section per topic; a topic that holds the
// revealed capability is forced open in that frame.
void model_topics(const data::IndexModel& model, const draw::Palette& colours,
                  const std::optional<state::CapabilityRef>& reveal, const std::optional<state::CapabilityRef>& current,
                  TreeChoice& choice) {
  if (draw::link(overview_entry_text(model), draw::body_font, colours.text)) choice.overview = true;
  for (const data::IndexTopic& topic : model.topics) {
    if (reveals_topic(reveal, model.id, topic)) ImGui::SetNextItemOpen(true);
    // The id "model/topic" gives each section its own open state.
    const std::string id = model.id + "/" + topic.name;
    bool open = false;
    {
      // The smaller font and the muted colour cover only the header; the rows below draw in the
      // normal text colour.
      draw::FontScope header({draw::Family::Proportional, 13.5f});
      draw::ColourScope muted(ImGuiCol_Text, draw::colour_vec(colours.muted));
      open = draw::tree_node(id.c_str(), ImGuiTreeNodeFlags_SpanAvailWidth, topic.name);
      draw::focus::stop();
    }
    // The rows and the matching TreePop are skipped for a closed section.
    if (!open) continue;
    topic_rows(model, topic, current, reveal.has_value(), choice);
    ImGui::TreePop();
  }
}

void model_tree(state::App& app, const draw::Palette& colours) {
  // Taking the reveal out of the app means it acts in this one frame only; a later frame draws the
  // tree without recentring.
  const std::optional<state::CapabilityRef> reveal = std::exchange(app.reveal, std::nullopt);
  std::optional<state::CapabilityRef> current;
  if (const state::CapabilityView* view = app.view())
    current = state::CapabilityRef{std::string(view->model->id), view->key};
  // Only the first model listed in MODELS is shown in the tree.
  const std::string_view model_id = data::MODELS[0].id;
  const data::IndexModel* model = data::find_model(data::catalogue(), model_id);
  if (model == nullptr) return;
  TreeChoice choice;
  model_topics(*model, colours, reveal, current, choice);
  // Acted on only after the whole tree is drawn, so the tree draws from one state throughout.
  if (choice.key) open_from_tree(app, model_id, *choice.key);
  if (choice.overview) show_model_overview(app, model_id);
}

}  // namespace

// For example, with 3 hits and none highlighted, Down gives 0; at 2, Down stays at 2; at 0, Up
// stays at 0; Down and Up in the same frame cancel out. Enter with 0 hits opens nothing, even
// after an edit has set the highlight to 0.
SearchStep search_step(std::optional<std::size_t> selected, std::size_t hit_count, const SearchKeys& keys) {
  // An edit resets the highlight to 0 before the arrow keys apply, so an edit and Down in the same
  // frame give 1 when there are at least 2 hits. Escape leaves the highlight as it is.
  SearchStep step{keys.edited ? std::optional<std::size_t>(0) : selected, false, std::nullopt};
  if (keys.down) {
    if (!step.selected && hit_count > 0)
      step.selected = 0;
    else if (step.selected && *step.selected + 1 < hit_count)
      ++*step.selected;
  }
  if (keys.up && step.selected && *step.selected > 0) --*step.selected;
  step.clear = keys.escape;
  if (keys.enter && step.selected && *step.selected < hit_count) step.open = step.selected;
  return step;
}

draw::Rgba row_tint(draw::Rgba accent, draw::Theme theme) {
  // Dark themes get the stronger 0.22 tint and light themes 0.10.
  return draw::shaded(accent, theme == draw::Theme::Dark ? 0.22f : 0.10f);
}

std::string overview_entry_text(const data::IndexModel& model) {
  // For a model with 22 entries this gives "Overview · 22 capabilities".
  return "Overview · " + std::to_string(data::capability_count(model)) + " capabilities";
}

bool reveals_topic(const std::optional<state::CapabilityRef>& reveal, std::string_view model_id,
                   const data::IndexTopic& topic) {
  // No reveal, or a reveal for another model, opens nothing; otherwise the first field of any
  // entry must equal the revealed key.
  if (!reveal || reveal->model_id != model_id) return false;
  return std::any_of(topic.caps.begin(), topic.caps.end(),
                     [&](const data::IndexEntry& entry) { return std::get<0>(entry) == reveal->key; });
}

void open_from_tree(state::App& app, std::string_view model_id, std::string_view key) {
  state::open_capability(app, model_id, key, state::ComputeNow::Yes);
  // The clicked row is already in view, so clearing the reveal keeps the tree from recentring on
  // it.
  app.reveal.reset();
}

void show_model_overview(state::App& app, std::string_view model_id) {
  const std::optional<std::size_t> position = data::model_position(model_id);
  // An id that is not listed in MODELS leaves the screen unchanged.
  if (!position) return;
  app.screen = state::OverviewScreen{data::MODELS[*position].id};
  app.selected.reset();
  app.scroll_to_top = true;
}

// Draws the search box, turns its keys into a SearchStep, applies that step to the app, and then
// fills a scrolling child with either the results or the topic tree.
void side_panel(state::App& app, const draw::Palette& colours) {
  const float width = ImGui::GetContentRegionAvail().x;
  const ImGuiID box = ImGui::GetID("##search");
  // This is read before the box is drawn, so it records whether the box held the focus when the
  // frame began.
  const bool active_before = ImGui::GetCurrentContext()->ActiveId == box;
  if (app.focus_search) {
    // Its whole text selected, so that what is typed next replaces it.
    draw::focus::select_next_field(box);
    app.focus_search = false;
  }
  SearchKeys keys;
  bool active = false;
  {
    draw::StyleScope padding(ImGuiStyleVar_FramePadding, ImVec2(draw::pt(8.0f), draw::pt(5.0f)));
    ImGui::SetNextItemWidth(width);
    keys.edited = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &app.search);
    draw::focus::stop();
    active = ImGui::IsItemActive();
    // The toolkit's keyboard navigation would take Up and Down out of the box to the list
    // below it; in the box they walk the results.
    if (active) ImGui::GetCurrentContext()->ActiveIdUsingNavDirMask |= (1u << ImGuiDir_Up) | (1u << ImGuiDir_Down);
    // Enter is counted only in the frame where it makes the box let go of the focus.
    keys.enter = ImGui::IsItemDeactivated() && draw::enter_pressed();
  }
  // Key repeats count here, so holding Down or Up walks the list.
  keys.down = active && ImGui::IsKeyPressed(GLFW_KEY_DOWN, true);
  keys.up = active && ImGui::IsKeyPressed(GLFW_KEY_UP, true);
  // Escape is tested against active_before because by this point the toolkit has already released
  // the field on Escape, so IsItemActive would be false.
  keys.escape = active_before && ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false);

  // Asked in every frame; the search's one-entry cache answers the repeats.
  std::vector<search::CapabilityHit> hits =
      search::search(app.search, state::result_limit, *app.services.engine, search::process_cache());
  // The highlight lives in app.selected, so it carries over from frame to frame.
  const SearchStep step = search_step(app.selected, hits.size(), keys);
  app.selected = step.selected;
  if (step.clear) {
    app.search.clear();
    // The toolkit lets go of a field on Escape; the box takes the focus back in the next
    // frame, empty, so typing goes on into it.
    ImGui::SetKeyboardFocusHere(-1);
  }
  if (step.open) {
    // search_step only sets open to an index below hits.size(), so this index is in range.
    const search::CapabilityHit hit = hits[*step.open];
    state::open_capability(app, hit.model_id, hit.key, state::ComputeNow::Yes);
  }

  draw::space(6);
  // A zero size fills the rest of the panel, so the list scrolls on its own beneath the fixed
  // search box.
  ImGui::BeginChild("##list", ImVec2(0.0f, 0.0f));
  const float list_width = ImGui::GetContentRegionAvail().x;
  // Text that is only white space shows the tree, even though the search above still ran on it.
  if (!uni::trim(app.search).empty())
    result_list(app, colours, hits, list_width);
  else
    model_tree(app, colours);
  ImGui::EndChild();
}

}  // namespace views
