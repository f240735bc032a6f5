#pragma once
// The re-solve budget of one figure plan.
//
// Every solve that the figures make goes through one Sampler: it refuses a solve once the
// sample cap, the work allowance or the 250 ms since planning began are spent, and runs
// the others under a per-thread work limit so that one runaway solve is cut off instead
// of stalling the figures. remaining() estimates how many further solves the budget
// allows, so that kinds size their sweeps before they start.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/solve/engine.hpp"

namespace figures {

// A monotonic clock; production plans read std::chrono::steady_clock, tests a clock of
// their own.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;
MonotonicClock steady_clock_source();

// Planning's wall-clock bound, tested before each solve.
inline constexpr std::uint64_t time_bound_us = 250'000;
// The largest sample cap, and the cap a request without a budget gets.
inline constexpr std::uint64_t max_samples = 400;
// The least first cost: cheap solves are budgeted as if they cost this much.
inline constexpr std::uint64_t min_first_cost = 2000;

// The sample cap of a request's budget: 400 when absent, 1 for 0, else at most 400.
std::uint64_t sample_cap_of(std::optional<std::uint64_t> budget);

class Sampler {
 public:
  Sampler(const pack::Pack& model, std::string key, std::optional<std::string> target, std::uint64_t sample_cap,
          std::optional<double> ms_per_solve, MonotonicClock clock);

  // The answer for these inputs when the budget allows the solve, it was not cut off and
  // it came out "SOLVED"; nothing otherwise. Every solve is counted.
  std::optional<engine::Answer> solve_point(const std::vector<lib::NamedInput>& inputs);

  // The number of further solves the budget is estimated to allow.
  std::uint64_t remaining() const;

  // Whether solve_point would refuse now, without solving; the planner's "exhausted".
  bool would_refuse() const;

  // A cached answer stands for the first solve: its cost (at least 2000) becomes the first
  // cost, and no work is charged.
  void take_first_cost(std::uint64_t cost);

  // The derived values and counters, for the planner's decisions and for tests.
  std::optional<std::uint64_t> first_cost() const { return first_cost_; }
  std::uint64_t effective_cap() const;
  std::optional<std::uint64_t> allowance() const;
  // The work limit step of the next budgeted solve.
  std::uint64_t next_chunk() const;
  std::uint64_t elapsed_us() const;
  std::uint64_t samples_done() const { return samples_done_; }
  std::uint64_t sample_cap() const { return sample_cap_; }
  std::uint64_t work_total() const { return work_total_; }
  std::uint64_t solves_done() const { return solves_done_; }
  std::uint64_t work_used() const { return work_used_; }
  bool interrupted() const { return interrupted_; }
  const pack::Pack& model() const { return model_; }
  const std::string& key() const { return key_; }

 private:
  engine::Answer budgeted_solve(const std::vector<lib::NamedInput>& inputs);

  std::optional<double> ms_per_solve_;
  std::optional<std::uint64_t> first_cost_;
  MonotonicClock clock_;
  std::chrono::steady_clock::time_point start_;
  const pack::Pack& model_;
  std::string key_;
  std::optional<std::string> target_;
  std::uint64_t samples_done_ = 0;
  std::uint64_t sample_cap_ = max_samples;
  std::uint64_t work_total_ = 0;
  std::uint64_t solves_done_ = 0;
  std::uint64_t work_used_ = 0;
  bool interrupted_ = false;
};

// The n indices 0 to n − 1 in visiting order: both ends, then the midpoints level by
// level, so a sweep cut short still spans its whole range.
std::vector<std::size_t> bisection_order(std::size_t n);

}  // namespace figures
