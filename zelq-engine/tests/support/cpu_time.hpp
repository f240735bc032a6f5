#pragma once
// The calling thread's processor time, for the tests that guard against runaway work
// (a bound that refuses too late shows as seconds to minutes of work). Measured on the
// wall clock, such a guard fails whenever the machine is busy with other processes, as a
// parallel test run makes it; the thread's own time counts only its work.

#include <time.h>

#include <chrono>

namespace pytest {

inline std::chrono::nanoseconds thread_cpu_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// How much slower the guarded stretches run under the sanitizers, measured on them: the
// symbolic ones 5 to 50 times (the whole symbolic suite about 20 times), those of the
// regular-expression engine, which runs uninstrumented, about 2 times.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitized_slowdown = 50;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int sanitized_slowdown = 50;
#else
inline constexpr int sanitized_slowdown = 1;
#endif
#else
inline constexpr int sanitized_slowdown = 1;
#endif

// The most processor time a guarded stretch may take: the limit set for an optimised
// build, and under the sanitizers that limit times their slowdown, so that every limit
// keeps there the room it leaves over the work it guards. The limits are a few seconds
// at most, far below what a runaway takes, so that under the sanitizers too a runaway
// fails its check well before the test runner's timeout (1,500 s) stops it.
inline std::chrono::nanoseconds work_limit(std::chrono::nanoseconds optimised) {
  return optimised * sanitized_slowdown;
}

}  // namespace pytest
