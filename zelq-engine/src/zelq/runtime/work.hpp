#pragma once
// The per-thread work budget.
//
// Each "+", "-", "*", "/", "<" and "<=" of the runtime counts one unit before it looks at
// its operands. The limit is unlimited except while the figure sampler re-solves: it
// moves the limit to give a re-solve a budget and reads the flag afterwards to learn
// whether the re-solve was cut short. Code outside the runtime reads and writes the
// three values directly; the runtime itself only raises the counter and sets the flag.

#include <cstdint>
#include <limits>

#include "zelq/runtime/value.hpp"

namespace py {

inline constexpr std::uint64_t unlimited_work = std::numeric_limits<std::uint64_t>::max();

// Units counted on this thread since it started; the runtime never lowers it.
extern thread_local constinit std::uint64_t work_counter;
// The highest counter value at which a counted operation still succeeds.
extern thread_local constinit std::uint64_t work_limit;
// Set when a counted operation failed at the limit; the runtime never clears it.
extern thread_local constinit bool work_limit_hit;

// The failure of check_work: sets the flag and gives Unsupported "work limit".
[[gnu::cold]] PyError work_limit_reached();

// The units that one counted operation adds.
inline constexpr std::uint64_t work_per_operation = 1;

// Counts one operation; false once the counter has passed the limit. The increment stays
// even then, so every later counted operation fails too. The operators test this and
// call work_limit_reached() on false, which keeps an error object off their fast path.
inline bool count_work() { return (work_counter += work_per_operation) <= work_limit; }

// Counts the units of several operations at once when the budget has room for all of
// them, that is when counting them one operation at a time would never fail; counts
// nothing and gives false otherwise, so that the caller can count them one at a time and
// fail where that fails.
[[gnu::always_inline]] inline bool count_work_if_room(std::uint64_t units) {
  if (units == 0) return true;
  // The counter after all of them; a sum past the counter's range has no room either.
  std::uint64_t counted;
  if (__builtin_add_overflow(work_counter, units, &counted) || counted > work_limit) return false;
  work_counter = counted;
  return true;
}

// Counts one unit: nothing, or Unsupported "work limit" with the flag set.
inline Status check_work() {
  if (count_work()) [[likely]]
    return {};
  return work_limit_reached();
}

}  // namespace py
