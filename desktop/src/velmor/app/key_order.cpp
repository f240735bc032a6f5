#include "velmor/app/key_order.hpp"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <utility>

namespace app {
namespace {

bool contains(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

void remove(std::vector<int>& keys, int key) { std::erase(keys, key); }

bool is_shortcut(KeyUse use) { return use != KeyUse::Toolkit && use != KeyUse::Swallow; }

KeyUse use_of(const KeyEvent& event) { return classify_key(event.key, event.action, event.mods); }

// Keys that type a character, which follows as an event of its own.
bool types_character(int key) {
  if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_WORLD_2) return true;
  return key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_EQUAL && key != GLFW_KEY_KP_ENTER;
}

// Keys that only change what other keys do, and keys the window system does not name.
bool is_modifier(int key) {
  return key == GLFW_KEY_UNKNOWN || (key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_MENU) ||
         (key >= GLFW_KEY_CAPS_LOCK && key <= GLFW_KEY_NUM_LOCK);
}

// A press that acts in the toolkit by itself: a key that types no character, or any key
// with Ctrl, whose characters the toolkit ignores (unless Alt is held too, as with AltGr).
bool acts_by_itself(const KeyEvent& event) {
  if (event.action != GLFW_PRESS || is_modifier(event.key)) return false;
  const bool ctrl = (event.mods & GLFW_MOD_CONTROL) != 0 && (event.mods & GLFW_MOD_ALT) == 0;
  return ctrl || !types_character(event.key);
}

}  // namespace

void KeyOrder::add(const InputEvent& event) {
  if (const KeyEvent* key = std::get_if<KeyEvent>(&event)) {
    const KeyUse use = use_of(*key);
    if (use == KeyUse::Swallow) return;
    if (unseen_release(event)) {
      ready_.push_back(event);
      return;
    }
    // The toolkit's view of which keys are down, counting the events that wait.
    if (use == KeyUse::Toolkit && key->action == GLFW_PRESS && !contains(down_, key->key)) down_.push_back(key->key);
    if (use == KeyUse::Toolkit && key->action == GLFW_RELEASE) remove(down_, key->key);
  }
  if (!waiting_.empty() || place(event) == Placed::Waits) waiting_.push_back(event);
}

void KeyOrder::pointer_pressed() { contents_ = Contents::Closed; }

std::vector<InputEvent> KeyOrder::take_ready() { return std::exchange(ready_, {}); }

FrameInput KeyOrder::start_frame() { return std::exchange(shortcuts_, {}); }

bool KeyOrder::finish_frame(bool field_pending) {
  const std::size_t ready_before = ready_.size();
  for (const KeyEvent& release : held_releases_) ready_.push_back(release);
  held_releases_.clear();
  pressed_.clear();
  contents_ = field_pending ? Contents::Closed : Contents::Nothing;
  while (!waiting_.empty() && place(waiting_.front()) == Placed::Yes) waiting_.pop_front();
  return ready_.size() > ready_before || contents_ != Contents::Nothing || !waiting_.empty();
}

KeyOrder::Placed KeyOrder::place(const InputEvent& event) {
  if (const CharEvent* character = std::get_if<CharEvent>(&event)) return place_character(*character);
  const KeyEvent& key = std::get<KeyEvent>(event);
  const KeyUse use = use_of(key);
  return is_shortcut(use) ? place_shortcut(use) : place_toolkit_key(key);
}

KeyOrder::Placed KeyOrder::place_shortcut(KeyUse use) {
  const bool joins = contents_ == Contents::Nothing || (contents_ == Contents::Shortcuts && shortcut_kind_ == use);
  if (!joins) return Placed::Waits;
  contents_ = Contents::Shortcuts;
  shortcut_kind_ = use;
  switch (use) {
    case KeyUse::Search:
      ++shortcuts_.ctrl_k;
      break;
    case KeyUse::Compute:
      ++shortcuts_.ctrl_enter;
      break;
    case KeyUse::FocusNext:
      ++shortcuts_.focus_steps;
      break;
    case KeyUse::FocusPrevious:
      --shortcuts_.focus_steps;
      break;
    case KeyUse::Toolkit:
    case KeyUse::Swallow:
      break;
  }
  return Placed::Yes;
}

KeyOrder::Placed KeyOrder::place_toolkit_key(const KeyEvent& event) {
  if (event.action == GLFW_RELEASE) {
    // Pressed for the coming frame: it looks pressed there. Shown pressed in an earlier
    // frame: the release only ends the hold, whatever the coming frame holds.
    if (contains(pressed_, event.key))
      held_releases_.push_back(event);
    else
      ready_.push_back(event);
    return Placed::Yes;
  }
  if (!takes_toolkit_events()) return Placed::Waits;
  // A second press before the first has been shown released would be lost.
  const bool release_held = std::any_of(held_releases_.begin(), held_releases_.end(),
                                        [&](const KeyEvent& held) { return held.key == event.key; });
  if (event.action == GLFW_PRESS && release_held) return Placed::Waits;
  if (event.action == GLFW_PRESS) pressed_.push_back(event.key);
  contents_ = acts_by_itself(event) ? Contents::Closed : Contents::Toolkit;
  ready_.push_back(event);
  return Placed::Yes;
}

KeyOrder::Placed KeyOrder::place_character(const CharEvent& event) {
  if (!takes_toolkit_events()) return Placed::Waits;
  contents_ = Contents::Toolkit;
  ready_.push_back(event);
  return Placed::Yes;
}

bool KeyOrder::takes_toolkit_events() const {
  return contents_ == Contents::Nothing || contents_ == Contents::Toolkit;
}

bool KeyOrder::unseen_release(const InputEvent& event) const {
  const KeyEvent* key = std::get_if<KeyEvent>(&event);
  return key != nullptr && key->action == GLFW_RELEASE && use_of(*key) == KeyUse::Toolkit && !contains(down_, key->key);
}

}  // namespace app
