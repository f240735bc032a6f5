#pragma once
// One frame of the window: worker results taken from the channel, the keyboard shortcuts,
// and the four areas (top bar, side panel, central column, About window). The pieces are
// exposed so they can be checked without a window.

#include <vector>

#include "velmor/draw/palette.hpp"
#include "velmor/state/app.hpp"

namespace app {

// Presses of the window's own shortcuts counted for this frame (see key_order.hpp),
// taken before the toolkit saw them.
struct FrameInput {
  int ctrl_k = 0;
  int ctrl_enter = 0;
  int focus_steps = 0;  // Tab presses less Shift+Tab presses
};

// One frame of the window, inside the toolkit's frame: worker results, shortcuts, then
// the top bar, the side panel, the central column and the About window.
void update_frame(state::App& app, const FrameInput& input);

// Takes every pending worker message. A message counts only while a capability is open
// and it carries the current request number; an answer clears `computing`, and each
// accepted message replaces the figures with its own, made into textures by the services' upload.
void drain_channel(state::App& app);

// What a key event of the window is. Ctrl+K and Ctrl+Enter (with Shift or Alt too, and
// keypad Enter alike) are taken before the toolkit sees them; their repeats are
// swallowed, so a held key counts once. Tab and Shift+Tab (without Ctrl or Alt) are
// taken too, repeats included, so a held Tab walks on: they move the keyboard focus
// across the whole window, where the toolkit's own Tab stays in one panel. Everything
// else goes to the toolkit.
enum class KeyUse { Toolkit, Search, Compute, Swallow, FocusNext, FocusPrevious };
KeyUse classify_key(int key, int action, int mods);

struct ShortcutInput {
  int ctrl_k = 0;                // presses since the last frame
  int ctrl_enter = 0;            // presses since the last frame
  bool enter_pressed = false;    // Enter or keypad Enter went down in this frame, repeats not counted
  bool field_focused = false;    // a text field had the keyboard focus at the end of the last frame
  bool control_focused = false;  // another control shows the keyboard focus; Enter presses it
};

// Ctrl+K asks for the search box; Ctrl+Enter computes the open capability; a plain Enter
// (any modifiers) computes it when no widget has the keyboard focus.
void handle_shortcuts(state::App& app, const ShortcutInput& input);

// The central column for the available width: at most 1180 points wide, 14 points
// narrower than the area, centred after a gap.
struct Column {
  float gap;
  float width;
};
Column central_column(float available);

}  // namespace app
