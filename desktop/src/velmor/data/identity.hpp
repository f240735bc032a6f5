#pragma once
// How the program names itself: in the window's title and class, the About window, the
// version line and the self-test's heading. Kept apart from the process entry because the
// views and the self-test, below it, name the program too.

#include <string>
#include <vector>

#include "velmor/data/records.hpp"

namespace data {

inline constexpr const char* program_version = "1.2.0";

// "Velmor " and the display name of the installed model in the family catalogue, which
// this reads on first use; "Velmor" alone when the catalogue does not list the model.
std::string window_title();
std::string window_title(const std::vector<data::IndexModel>& catalogue);
std::string app_id();

}  // namespace data
