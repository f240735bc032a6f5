#pragma once
// The top bar (brand, question box, "Ask", theme switch, "About") and the About window's
// lines, apart from their drawing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/data/records.hpp"
#include "velmor/state/app.hpp"

namespace views {

// The brand button: back to the start screen, without the view, the reading and a
// highlighted search result. The question, the search text and an unread question stay.
void go_home(state::App& app);

// "Ask" is enabled while the question holds more than white space.
bool ask_enabled(std::string_view question);

// Flips the theme and puts it into force. When the open view shows figures drawn in the
// other theme, a redraw worker rasterises them again in the new one; it carries the
// current request number, so a later computation's result still wins.
void switch_theme(state::App& app);

// The theme switch's label: the theme it switches to.
std::string_view theme_switch_label(draw::Theme theme);

// 1234567 gives "1,234,567".
std::string group_digits(std::uint64_t number);

// The About window's counts line from the family catalogue as loaded.
std::string about_counts(const std::vector<data::IndexModel>& catalogue);

}  // namespace views
