#pragma once
// The side panel's rules apart from its drawing: the search box's keys, the highlight of
// the selected result, and what the topic tree's entries do.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "velmor/data/records.hpp"
#include "velmor/draw/theme.hpp"
#include "velmor/state/app.hpp"

namespace views {

// The search box's keys in one frame. Down and Up count while the box has the focus
// (their repeats too, so holding Down walks the list); Enter and Escape count their
// first press only.
struct SearchKeys {
  bool edited = false;  // the text changed through the box
  bool down = false;
  bool up = false;
  bool escape = false;  // the box was active when the frame began
  bool enter = false;   // the box let go of the focus on Enter
};

struct SearchStep {
  std::optional<std::size_t> selected;
  bool clear = false;               // empty the search text
  std::optional<std::size_t> open;  // the hit to open and compute
};

// An edit highlights the first hit; Down and Up move one hit within the list, Down from
// no highlight to the first hit; Escape empties the box; Enter opens the highlighted hit
// when there is one and the list still holds it.
SearchStep search_step(std::optional<std::size_t> selected, std::size_t hit_count, const SearchKeys& keys);

// The highlighted row's fill: the accent times 0.22 (dark) or 0.10 (light), every
// channel, alpha included (a premultiplied colour).
draw::Rgba row_tint(draw::Rgba accent, draw::Theme theme);

// "Overview · 22 capabilities" with the model's count of capability entries.
std::string overview_entry_text(const data::IndexModel& model);

// The topic section holding the revealed capability is forced open in the reveal's frame.
bool reveals_topic(const std::optional<state::CapabilityRef>& reveal, std::string_view model_id,
                   const data::IndexTopic& topic);

// A tree row opens and computes its capability; the row is in view, so no reveal.
void open_from_tree(state::App& app, std::string_view model_id, std::string_view key);

// The overview entry: the model's overview page, scrolled to the top, no result highlighted.
void show_model_overview(state::App& app, std::string_view model_id);

}  // namespace views
