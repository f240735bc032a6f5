#include "velmor/draw/keyboard_focus.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace draw::focus {
namespace {

struct Stop {
  ImGuiID id;
  ImGuiID window;
  bool text_field;  // the toolkit edits it once it is activated
};

// The stop Tab chose. It takes the focus when it is drawn; a text field scrolled out of
// view is drawn clipped and cannot start editing until a later frame brings it in. A
// field that takes its editing up again after Enter (resume) keeps its cursor and
// selection; any other field starts with its whole text selected.
struct Target {
  Stop stop;
  int frames_left;
  bool resume = false;
};
constexpr int target_frames = 3;

// One toolkit context's stops. A context that ends empties it, so a new context made at
// the same address starts afresh.
struct State {
  ImGuiContext* context = nullptr;
  std::vector<Stop> drawing;  // this frame's so far
  std::vector<Stop> drawn;    // the last frame's, in reading order
  Stop last_focused{};        // the stop that had the focus last, by Tab, arrows or mouse
  std::optional<Target> target;
  ImGuiID ringed_field = 0;   // the field that took its editing without the mouse, which shows the frame while edited
  ImGuiID arrived = 0;        // the stop that took the focus without the mouse in this frame
};
State state;

void forget(ImGuiContext* context, ImGuiContextHook*) {
  if (state.context == context) state = State{};
}

State& current() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (state.context != context) {
    state = State{};
    state.context = context;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = &forget;
    ImGui::AddContextHook(context, &hook);
  }
  return state;
}

const Stop* find(const std::vector<Stop>& stops, ImGuiID id) {
  const auto found = std::find_if(stops.begin(), stops.end(), [&](const Stop& stop) { return stop.id == id; });
  return found == stops.end() ? nullptr : &*found;
}

bool has_focus(const ImGuiContext& g, ImGuiID id) {
  return g.ActiveId == id || (g.NavId == id && !g.NavDisableHighlight);
}

// Called right after the target is drawn, where the toolkit's focus calls expect to be
// made. Any control but a text field shows its focus by the toolkit's focus frame; a
// text field draws the same frame itself while it is edited (edit_ring).
void take_focus(ImGuiContext& g, State& s, const ImRect* rect) {
  const Stop& stop = s.target->stop;
  ImGui::SetFocusID(stop.id, g.CurrentWindow);
  g.NavDisableHighlight = stop.text_field;
  if (!stop.text_field) g.NavDisableMouseHover = true;
  if (rect != nullptr)
    ImGui::ScrollToRectEx(g.CurrentWindow, *rect, ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY);
  s.last_focused = stop;
  s.arrived = stop.id;
  if (!stop.text_field || g.ActiveId == stop.id) s.target.reset();
}

// The focus frame of the other controls, around a text field.
void ring(ImGuiID id, const ImRect& rect) {
  ImGui::RenderNavHighlight(rect, id, ImGuiNavHighlightFlags_TypeDefault | ImGuiNavHighlightFlags_AlwaysDraw);
}

// A text field being edited shows the focus frame of the other controls when it took the
// focus without the mouse (Tab, Ctrl+K, a form's focus request, Esc in the search box):
// typing goes into it, and the frame says where. One taken by a click shows its cursor
// alone, as the toolkit has it. The toolkit's own frame is kept off for text fields, as
// it would follow the last key or click rather than how this field took the focus.
//
// A field that takes its editing up again after Enter keeps the frame it had.
//
// Taking the focus also restarts the cursor's blink in its visible phase: the window
// draws no frame while it is idle, so the first frame after a pause measures the whole
// pause, and the blink would resume anywhere in its cycle, often with the cursor hidden.
void edit_ring(ImGuiContext& g, State& s, const Stop& stop, const ImRect& rect, bool resumed) {
  if (g.ActiveId != stop.id) return;
  if (g.ActiveIdIsJustActivated) {
    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left) && g.HoveredId == stop.id;
    if (!resumed) s.ringed_field = clicked ? 0 : stop.id;
    if (!clicked) s.arrived = stop.id;
    g.NavDisableHighlight = true;
    if (g.InputTextState.ID == stop.id) g.InputTextState.CursorAnimReset();
  }
  if (s.ringed_field == stop.id) ring(stop.id, rect);
}

// rect: where the stop lies, to scroll it into view; none for a control the toolkit draws.
void record(ImGuiContext& g, const Stop& stop, const ImRect* rect) {
  State& s = current();
  // A widget that draws nothing (its window skips items) leaves the item before it as the last.
  if (!s.drawing.empty() && s.drawing.back().id == stop.id) return;
  s.drawing.push_back(stop);
  const bool targeted = s.target && s.target->stop.id == stop.id;
  const bool resumed = targeted && s.target->resume;
  if (targeted) take_focus(g, s, rect);
  if (stop.text_field && rect != nullptr) edit_ring(g, s, stop, *rect, resumed);
  if (has_focus(g, stop.id)) s.last_focused = stop;
  // Reached by the toolkit's own keyboard navigation (the arrow keys).
  if (g.NavJustMovedToId == stop.id && !g.NavDisableHighlight) s.arrived = stop.id;
}

// Where Tab starts: the stop that had the focus last. When that control is gone (a link
// that opened a capability in the column's place), the focus sits where its panel's
// content now begins, so Tab enters the new content.
std::optional<std::size_t> starting_point(const State& s, int steps) {
  const std::vector<Stop>& stops = s.drawn;
  if (const Stop* same = find(stops, s.last_focused.id)) return static_cast<std::size_t>(same - stops.data());
  const auto panel = std::find_if(stops.begin(), stops.end(),
                                  [&](const Stop& stop) { return stop.window == s.last_focused.window; });
  if (s.last_focused.id == 0 || panel == stops.end()) return std::nullopt;
  const std::size_t first = static_cast<std::size_t>(panel - stops.begin());
  if (steps > 0) return first > 0 ? std::optional<std::size_t>(first - 1) : std::nullopt;
  return first;
}

// Moves the focus away from where it is: popups close, a text field being edited lets go.
void choose_target(ImGuiContext& g, State& s, int steps) {
  const Stop next = s.drawn[step_index(starting_point(s, steps), s.drawn.size(), steps)];
  s.target = Target{next, target_frames};
  if (ImGuiWindow* window = ImGui::FindWindowByID(next.window)) ImGui::FocusWindow(window);
  if (g.ActiveId != 0 && g.ActiveId != next.id) ImGui::ClearActiveID();
}

}  // namespace

void enable_keyboard_navigation(ImGuiIO& io) { io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard; }

void stop() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiLastItemData& item = g.LastItemData;
  if (item.ID == 0 || (item.InFlags & ImGuiItemFlags_Disabled) != 0) return;
  record(g, {item.ID, g.CurrentWindow->ID, (item.InFlags & ImGuiItemFlags_Inputable) != 0}, &item.NavRect);
}

void stop(ImGuiID id) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  record(g, {id, g.CurrentWindow->ID, false}, nullptr);
}

void select_next_field(ImGuiID id) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  State& s = current();
  s.target = Target{{id, g.CurrentWindow->ID, true}, target_frames};
  // The toolkit starts editing only a field that is not being edited, and when that field
  // was the last one edited, it would take the old cursor up again unless asked, as here,
  // for input alone.
  if (g.ActiveId != 0) ImGui::ClearActiveID();
  g.NavActivateInputId = id;
  g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
}

void keep_editing() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  State& s = current();
  const ImGuiLastItemData& item = g.LastItemData;
  s.target = Target{{item.ID, g.CurrentWindow->ID, true}, target_frames, true};
  if (s.ringed_field == item.ID) ring(item.ID, item.NavRect);
}

Group::Group() : first_stop_(current().drawing.size()) { ImGui::BeginGroup(); }

Group::~Group() {
  ImGui::EndGroup();
  const State& s = current();
  if (s.arrived == 0) return;
  const auto first = s.drawing.begin() + static_cast<std::ptrdiff_t>(first_stop_);
  if (std::none_of(first, s.drawing.end(), [&](const Stop& stop) { return stop.id == s.arrived; })) return;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  rect.Expand(ImVec2(0.0f, window->WindowPadding.y));
  ImGui::ScrollToRectEx(window, rect, ImGuiScrollFlags_KeepVisibleEdgeY);
}

bool combo(const char* label, const char* preview) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* window = g.CurrentWindow;
  const ImGuiID id = window->GetID(label);
  const bool open = ImGui::BeginCombo(label, preview);
  if (open) {
    // Not the target of a Tab: moving the focus closed the popup.
    current().drawing.push_back({id, window->ID, false});
    if (has_focus(g, id)) current().last_focused = {id, window->ID, false};
  } else {
    stop();
  }
  return open;
}

void begin_frame(int steps) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  State& s = current();
  s.drawn = std::exchange(s.drawing, {});
  s.arrived = 0;
  if (s.target && --s.target->frames_left < 0) s.target.reset();
  if (steps != 0 && !s.drawn.empty()) choose_target(g, s, steps);
  if (s.target && s.target->stop.text_field) {
    // Read by the field when it is drawn in this frame: it starts editing, its text
    // selected, or as it was left when it resumes.
    g.NavActivateInputId = s.target->stop.id;
    g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
    if (s.target->resume) g.NavActivateFlags |= ImGuiActivateFlags_TryToPreserveState;
  }
}

bool editing() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const State& s = current();
  return (g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID) || (s.target && s.target->stop.text_field);
}

bool field_pending() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const State& s = current();
  // The toolkit's focus request (ImGui::SetKeyboardFocusHere) is taken at the start of
  // the next frame, and a text field it reaches takes up its editing there.
  const bool requested = g.NavMoveSubmitted && (g.NavMoveFlags & ImGuiNavMoveFlags_FocusApi) != 0;
  return requested || (s.target && s.target->stop.text_field);
}

bool shown() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.NavId == 0 || g.NavDisableHighlight || g.ActiveId != 0) return false;
  // An entry of an open combo box's list is no stop, but Enter chooses it all the same.
  const bool in_popup = g.NavWindow != nullptr && (g.NavWindow->Flags & ImGuiWindowFlags_Popup) != 0;
  return in_popup || find(current().drawn, g.NavId) != nullptr;
}

void press_shown() {
  if (!shown()) return;
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const Stop* stop = find(current().drawn, g.NavId);
  if (stop != nullptr && stop->text_field) return;
  ImGui::ActivateItem(g.NavId);
}

std::size_t step_index(std::optional<std::size_t> from, std::size_t count, int steps) {
  const long long n = static_cast<long long>(count);
  const long long start = from ? static_cast<long long>(*from) : (steps > 0 ? -1 : n);
  return static_cast<std::size_t>(((start + steps) % n + n) % n);
}

}  // namespace draw::focus
