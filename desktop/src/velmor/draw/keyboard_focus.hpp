#pragma once
// Keyboard focus in reading order across the whole window. The toolkit tabs only between
// the text fields of one window, and each panel is a window of its own, so Tab would
// never leave the search box. Instead every control the keyboard reaches is recorded as
// a stop while it is drawn (top bar, side panel, central column, in that order), and Tab
// and Shift+Tab move along the last frame's stops, wrapping at both ends. The toolkit's
// own keyboard navigation stays on for the arrow keys and Space within a panel.
//
// A control that has the keyboard focus shows the toolkit's focus frame around it; a text
// field shows it too while it is edited, unless a click gave it the focus.
//
// A control that the keyboard brings into view comes with what belongs to it: inside a
// Group (a form's input with its name above it and its unit beside it), the whole group
// is scrolled into view, clear of the window's edge.

#include <imgui.h>

#include <cstddef>
#include <optional>

namespace draw::focus {

// Turns on the toolkit's keyboard navigation for a context.
void enable_keyboard_navigation(ImGuiIO& io);

// The last item drawn is the next stop; a disabled item is none. Called right after
// each control the keyboard reaches.
void stop();

// A control that the toolkit draws itself, such as a window's close button, by its id
// in the current window.
void stop(ImGuiID id);

// The text field with this id, drawn next in the current window, takes the keyboard focus
// in this frame as a Tab would give it: it starts editing with its whole text selected,
// whatever had the focus before, the field itself included, and wherever its cursor was
// left when it was last edited.
void select_next_field(ImGuiID id);

// The text field just drawn, whose editing Enter has ended in this frame, takes it up
// again in the next frame with its cursor and selection where they were; its focus frame,
// if it showed one, stays on in between.
void keep_editing();

// Items that the keyboard brings into view together. When a control inside takes the
// keyboard focus without the mouse (Tab, Shift+Tab, the arrow keys, a focus request), the
// window scrolls the group's whole rectangle into view, with the window's margin around
// it, instead of the control's alone.
class Group {
 public:
  Group();
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

 private:
  std::size_t first_stop_;
};

// A combo box as a stop, otherwise as ImGui::BeginCombo: while its popup is open the
// last item is the popup's, so the box is recorded by its id.
bool combo(const char* label, const char* preview);

// Starts the frame's stops. steps is the number of Tab presses since the last frame,
// less the number of Shift+Tab presses; the focus moves that many stops from the control
// that has it (or had it last). When that control is gone, it moves from the start of
// its panel's stops; when no control had the focus, from before the first stop (after
// the last one backwards).
void begin_frame(int steps);

// A control other than a text field being edited shows the keyboard focus (reached by
// Tab or the arrow keys), so Enter belongs to it.
bool shown();

// A text field is being edited, or takes up editing in this frame: Enter is the field's.
bool editing();

// After a frame: a text field chosen to be edited has not taken its editing up yet (Enter
// in a form field, which takes it up again in the next frame; a field that Tab or Ctrl+K
// chose, still out of view; a field the toolkit's focus request reaches, such as the
// search box after Escape). It does in a coming frame, and the toolkit reads neither keys
// nor characters for a field in the frame in which it does.
bool field_pending();

// Enter on the control that shows the focus: a button, link, row, section or combo box
// is pressed in the next frame; a text field starts editing by the toolkit's own rule.
void press_shown();

// The stop that steps lead to in a ring of count stops (count > 0), from the stop at
// from, or from before the first stop (after the last one when steps < 0).
std::size_t step_index(std::optional<std::size_t> from, std::size_t count, int steps);

}  // namespace draw::focus
