#pragma once
// The contents of the window's areas, drawn by the frame (app/frame.cpp) into its panels:
// top_bar.cpp, side_panel.cpp, capability_view.cpp with overview.cpp, form_view.cpp and
// answer_view.cpp. Each draws from the App and changes it only at fixed points after its
// widgets are drawn, so a later area of the same frame draws from a settled state.

#include "velmor/draw/palette.hpp"
#include "velmor/state/app.hpp"

namespace views {

// The top bar's row: brand, question box, "Ask", and at the right "About" and the theme
// switch. A theme switch is returned, to be carried out once the bar's panel is closed:
// the panel's own colours would otherwise return with the old theme when they are popped.
enum class ThemeSwitch { No, Yes };
ThemeSwitch top_bar(draw::Rgba accent, state::App& app);

// The search box, its results or the topic tree.
void side_panel(state::App& app, const draw::Palette& colours);

// The central column, width pixels wide: the unread-question card, then the model
// overview or the open capability's cards.
void capability_view(float width, state::App& app, const draw::Palette& colours);

// The content of the About window.
void about_window(draw::Rgba muted, draw::Rgba accent);

}  // namespace views
