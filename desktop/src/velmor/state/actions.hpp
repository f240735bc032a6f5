#pragma once
// The operations every way of reaching a capability goes through: opening it, starting
// its computation, submitting the question box and applying a question's reading to a
// capability's form. They run on the window's thread; computing happens on a worker.

#include <cstddef>
#include <string_view>

#include "velmor/state/app.hpp"

namespace state {

enum class ComputeNow { No, Yes };

// The side panel shows at most this many search results.
inline constexpr std::size_t result_limit = 60;

// Opens the capability of the model as a new view filled with its worked example and
// advances the request number; the search results highlight its row when they hold it,
// else none. Nothing happens for another model or an unknown key.
void open_capability(App& app, std::string_view model_id, std::string_view key, ComputeNow compute);

// Starts a compute worker with a copy of the open view's form; nothing without a view.
// A worker that cannot start gives the view the answer of a failed computation.
void start_computation(App& app);

// Reads the question box: a reading is applied to its capability, a question that no
// capability reads is kept for the unread-question view. A blank box does nothing.
void submit_question(App& app);

// Opens the capability and fills its form from the stored reading: the values read, the
// quantity asked for, every other input emptied. Computes at once when the reading was
// answered (or the capability, an alternative, is complete); otherwise focuses the
// first input still needed.
void apply_reading(App& app, std::string_view model_id, std::string_view key);

}  // namespace state
