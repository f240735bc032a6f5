#pragma once
// Keys and typed characters in the order they were typed. The toolkit reads key states
// once per frame, and the window's own shortcuts (Tab, Shift+Tab, Ctrl+K, Ctrl+Enter) act
// at the start of the frame they are counted for, before the toolkit reads anything. So
// when several events arrive between two frames, a frame may take either shortcuts of one
// kind or events for the toolkit, never both: "Tab Tab Return" moves the focus in one
// frame and hands Return over for the next, where it acts on the control the Tabs reached.
//
// The rules, for each event as it arrives:
//  - A release of a key the toolkit has not seen pressed (Tab's, after a focus step) does
//    nothing there; it passes straight through.
//  - While events wait, a new one waits behind them.
//  - A shortcut counts for the coming frame when that frame holds nothing yet or shortcuts
//    of the same kind (consecutive Tabs count together); otherwise it waits.
//  - A toolkit event waits when the coming frame holds shortcuts, except the release of a
//    key shown pressed in an earlier frame, which only ends the key's hold.
//  - A key pressed and released before the coming frame looks pressed for one frame: its
//    release is held and handed over after the frame; a new press of it waits.
//  - A key that acts in the toolkit by itself (Enter, Backspace, the arrows, Escape, a key
//    with Ctrl), where others type a character, is the last event of the coming frame but
//    for releases: the toolkit reads a frame's characters before its keys, so "2 Return 5"
//    in one frame would put the 5 in before Enter computed.
//  - After a frame that left a text field to take up its editing in a later one (Enter
//    in a form field, which takes it up again in the next frame; Escape in the search
//    box), the coming frame takes no events but releases: the toolkit reads neither keys
//    nor characters for a field in the frame in which it takes up its editing, so they
//    would be lost.
//  - Repeats of Ctrl+K and Ctrl+Enter are dropped, so a held key counts once.
//  - A mouse button press closes the coming frame too: the toolkit reads the buttons
//    themselves at the frame, and a field the click puts into editing takes keys only in
//    the frame after, so Escape typed right after a click into the search box would
//    otherwise be lost.
// After each frame the held releases go first, then the waiting events, by the same rules.
// The unit calls neither the window system nor the toolkit: the window hands over what it
// says is ready.

#include <deque>
#include <variant>
#include <vector>

#include "velmor/app/frame.hpp"

namespace app {

// A key event as the window system reports it (GLFW codes).
struct KeyEvent {
  int key;
  int scancode;
  int action;
  int mods;
};

// A typed character, as a Unicode code point.
struct CharEvent {
  unsigned int codepoint;
};

using InputEvent = std::variant<KeyEvent, CharEvent>;

class KeyOrder {
 public:
  // An event as it arrives from the window system.
  void add(const InputEvent& event);

  // A mouse button went down; the toolkit reads it at the coming frame.
  void pointer_pressed();

  // The events for the toolkit since the last call, in the order they are to reach it.
  std::vector<InputEvent> take_ready();

  // At the start of a frame: the shortcuts counted for it.
  FrameInput start_frame();

  // After a frame: the held releases and then the waiting events move on towards the
  // next frame. field_pending: a text field is still to take up its editing (see
  // draw::focus::field_pending). True when a frame must follow: events were handed over
  // or counted for it, or some still wait.
  bool finish_frame(bool field_pending);

 private:
  // What the coming frame holds so far. Closed: it takes nothing more but releases.
  enum class Contents { Nothing, Toolkit, Shortcuts, Closed };
  enum class Placed { Yes, Waits };

  Placed place(const InputEvent& event);
  Placed place_shortcut(KeyUse use);
  Placed place_toolkit_key(const KeyEvent& event);
  Placed place_character(const CharEvent& event);
  bool takes_toolkit_events() const;
  bool unseen_release(const InputEvent& event) const;

  std::vector<InputEvent> ready_;
  std::deque<InputEvent> waiting_;
  FrameInput shortcuts_;
  Contents contents_ = Contents::Nothing;
  KeyUse shortcut_kind_ = KeyUse::Toolkit;  // when contents_ is Shortcuts
  std::vector<int> down_;                   // keys the toolkit has seen (or will see) go down, not yet up
  std::vector<int> pressed_;                // keys handed over pressed for the coming frame
  std::vector<KeyEvent> held_releases_;
};

}  // namespace app
