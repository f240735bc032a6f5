// Figures: the re-solve budget.

#include "zelq/figures/plan/budget.hpp"

#include <algorithm>
#include <deque>
#include <utility>

#include "zelq/figures/plan/saturating.hpp"
#include "zelq/runtime/work.hpp"

namespace figures {

namespace {

// A first cost from this many work units on, with the time per solve known, means that
// solves are costly enough for the allowance alone to bound them.
constexpr std::uint64_t costly_first_cost = 20'000;

// Puts the thread's work limit back however a budgeted solve ends, an exception
// included, so no later computation on the thread inherits the limit.
class WorkLimitScope {
 public:
  // The limit sits chunk units past the counter's current value, saturating so a huge chunk cannot
  // wrap; the hit flag is cleared so only this solve can set it.
  explicit WorkLimitScope(std::uint64_t chunk) {
    py::work_limit = saturating_add(py::work_counter, chunk);
    py::work_limit_hit = false;
  }
  // budgeted_solve releases explicitly first; the flag is then already clear, so this second call
  // only restores the unlimited limit.
  ~WorkLimitScope() { release(); }
  WorkLimitScope(const WorkLimitScope&) = delete;
  WorkLimitScope& operator=(const WorkLimitScope&) = delete;

  // Lifts the limit and gives whether the solve hit it.
  bool release() {
    py::work_limit = py::unlimited_work;
    const bool hit = py::work_limit_hit;
    py::work_limit_hit = false;
    return hit;
  }
};

}  // namespace

MonotonicClock steady_clock_source() {
  return [] { return std::chrono::steady_clock::now(); };
}

std::uint64_t sample_cap_of(std::optional<std::uint64_t> budget) {
  if (!budget) return max_samples;
  // A budget of 0 still allows one solve, so the plan always gets its base point.
  if (*budget == 0) return 1;
  return std::min(*budget, max_samples);
}

Sampler::Sampler(const pack::Pack& model, std::string key, std::optional<std::string> target,
                 std::uint64_t sample_cap, std::optional<double> ms_per_solve, MonotonicClock clock)
    : ms_per_solve_(ms_per_solve),
      clock_(std::move(clock)),
      start_(clock_()),
      model_(model),
      key_(std::move(key)),
      target_(std::move(target)),
      sample_cap_(sample_cap) {}

void Sampler::take_first_cost(std::uint64_t cost) { first_cost_ = std::max(cost, min_first_cost); }

std::uint64_t Sampler::effective_cap() const {
  // With a known time per solve and a first cost of at least 20,000 units, the requested cap is
  // replaced by 400, leaving the allowance and the time bound to stop sampling.
  if (ms_per_solve_ && first_cost_ && *first_cost_ >= costly_first_cost) return max_samples;
  return sample_cap_;
}

std::optional<std::uint64_t> Sampler::allowance() const {
  if (!first_cost_) return std::nullopt;
  const std::uint64_t cost = *first_cost_;
  if (ms_per_solve_) {
    // With a known time per solve the allowance is about 450 ms worth of first costs, at most 400
    // of them: 1.5 ms and a cost of 2000 give 300 × 2000 = 600,000 units. Without it: 2000 × 400 ×
    // 3 / 2 = 1,200,000.
    const double factor = std::min(450.0 / *ms_per_solve_, 400.0);
    return float_to_u64(factor * static_cast<double>(cost));
  }
  return saturating_mul(saturating_mul(cost, sample_cap_), 3) / 2;
}

std::uint64_t Sampler::next_chunk() const {
  const std::uint64_t allowance_units = allowance().value_or(0);
  const std::uint64_t cost = first_cost_.value_or(0);
  const std::uint64_t left = saturating_sub(allowance_units, work_used_);
  // The chunk is the larger of an eighth of the allowance and one and a half first costs, capped
  // by what is left: allowance 1,200,000 and cost 2000 give 150,000. Zero becomes 1 so the limit
  // never equals the counter.
  const std::uint64_t chunk = std::min(std::max(allowance_units / 8, saturating_add(cost, cost / 2)), left);
  return chunk == 0 ? 1 : chunk;
}

std::uint64_t Sampler::elapsed_us() const {
  const auto elapsed = clock_() - start_;
  // A clock reading before the start counts as no time elapsed rather than wrapping to a huge
  // unsigned value.
  if (elapsed.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

bool Sampler::would_refuse() const {
  if (samples_done_ >= effective_cap()) return true;
  // allowance() holds a value whenever first_cost_ does, so the dereference is only reached with
  // one.
  if (first_cost_ && work_used_ >= *allowance()) return true;
  return elapsed_us() >= time_bound_us;
}

std::optional<engine::Answer> Sampler::solve_point(const std::vector<lib::NamedInput>& inputs) {
  // Cleared first so that interrupted() reports only this call, refusals included.
  interrupted_ = false;
  if (would_refuse()) return std::nullopt;
  // The sample is counted before solving, so failed, unsolved and cut-off solves all use up the
  // cap.
  samples_done_ = saturating_add(samples_done_, 1);
  engine::Answer answer;
  if (!first_cost_) {
    // The first solve measures what one solve costs; it runs without a limit.
    const std::uint64_t before = py::work_counter;
    answer = engine::solve(model_, key_, inputs, target_);
    take_first_cost(saturating_sub(py::work_counter, before));
    // The first solve is charged its floored first cost, at least 2000, even when it did less
    // work.
    work_used_ = *first_cost_;
  } else {
    answer = budgeted_solve(inputs);
    if (interrupted_) return std::nullopt;
  }
  if (answer.outcome != engine::Solved) return std::nullopt;
  return answer;
}

engine::Answer Sampler::budgeted_solve(const std::vector<lib::NamedInput>& inputs) {
  const std::uint64_t chunk = next_chunk();
  const std::uint64_t before = py::work_counter;
  engine::Answer answer;
  {
    WorkLimitScope limit(chunk);
    answer = engine::solve(model_, key_, inputs, target_);
    // Released inside the block so the hit flag is read before the destructor clears it; the work
    // is still charged below even when the solve was cut off.
    interrupted_ = limit.release();
  }
  const std::uint64_t work = saturating_sub(py::work_counter, before);
  work_used_ = saturating_add(work_used_, work);
  work_total_ = saturating_add(work_total_, work);
  solves_done_ = saturating_add(solves_done_, 1);
  return answer;
}

std::uint64_t Sampler::remaining() const {
  std::uint64_t bound = saturating_sub(effective_cap(), samples_done_);
  if (first_cost_) {
    std::uint64_t mean_work = *first_cost_;
    // The mean comes from budgeted solves only, since work_total_ and solves_done_ leave out the
    // first solve; until one has run, the first cost stands in.
    if (solves_done_ > 0) mean_work = std::max<std::uint64_t>(work_total_ / solves_done_, 1);
    bound = std::min(bound, saturating_sub(*allowance(), work_used_) / mean_work);
  }
  const std::uint64_t elapsed = elapsed_us();
  if (elapsed >= time_bound_us) return 0;
  if (samples_done_ > 0) {
    // 50,000 µs after 10 samples means 5000 µs each, leaving room for (250,000 − 50,000) / 5000 =
    // 40 more.
    const std::uint64_t mean_time = std::max<std::uint64_t>(elapsed / samples_done_, 1);
    bound = std::min(bound, (time_bound_us - elapsed) / mean_time);
  }
  return bound;
}

// n = 5 gives 0, 4, then 2, then 1 and 3: intervals split breadth-first, and one with no index
// strictly inside is dropped, so each index appears once.
std::vector<std::size_t> bisection_order(std::size_t n) {
  std::vector<std::size_t> order;
  if (n == 0) return order;
  order.push_back(0);
  if (n > 1) order.push_back(n - 1);
  std::deque<std::pair<std::size_t, std::size_t>> intervals{{0, n - 1}};
  while (!intervals.empty()) {
    const auto [lo, hi] = intervals.front();
    intervals.pop_front();
    const std::size_t mid = lo + (hi - lo) / 2;
    if (mid != lo && mid != hi) {
      order.push_back(mid);
      intervals.emplace_back(lo, mid);
      intervals.emplace_back(mid, hi);
    }
  }
  return order;
}

}  // namespace figures
