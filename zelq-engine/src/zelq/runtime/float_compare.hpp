#pragma once
// The float step of "<", "<=" and "==", and of min() and max() of two: the IEEE
// comparison of two doubles, the work it counts and its answer for a NaN. Every path that
// compares two Floats takes it from here: the runtime's "<" and "<=" (runtime/compare.hpp),
// min() and max() (runtime/builtins.cpp), equality (runtime/equality.hpp) and the
// procedure bodies' one pass over a comparison of Float expressions. Inline, as the
// arithmetic step beside it (float_step.hpp).

#include <cstdint>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"

namespace py {

// The comparisons of the runtime; a > b and a >= b are b < a and b <= a.
enum class ComparisonOp : std::uint8_t { Less, LessOrEqual, Equal };

// The units of work that a comparison counts, before it looks at its operands: one for
// "<" and "<=", none for equality.
[[gnu::always_inline]] constexpr std::uint64_t float_compare_work(ComparisonOp op) {
  return op == ComparisonOp::Equal ? 0 : work_per_operation;
}

// The comparison on doubles. A NaN compares false with everything, itself included:
// IEEE's rule, kept by "<" and "<=" rather than failing as compare() does.
[[gnu::always_inline]] inline bool float_compare(ComparisonOp op, double left, double right) {
  switch (op) {
    case ComparisonOp::Less: return left < right;
    case ComparisonOp::LessOrEqual: return left <= right;
    case ComparisonOp::Equal: return left == right;
  }
  return left == right;
}

// The whole operator on two doubles: its work first, then the comparison.
[[gnu::always_inline]] inline Result<bool> counted_float_compare(ComparisonOp op, double left, double right) {
  if (float_compare_work(op) != 0 && !count_work()) [[unlikely]]
    return work_limit_reached();
  return float_compare(op, left, right);
}

// min() and max().
enum class Extreme : std::uint8_t { Min, Max };

// Whether min() or max() puts a later item in place of the one it keeps: only when the
// later one lies strictly beyond it by "<" (the `less` given, on values or on doubles), so
// that the earliest of equal items stays, and the kept one where "<" meets a NaN.
template <class T, class Less>
[[gnu::always_inline]] inline auto extreme_replaces(Extreme which, const T& kept, const T& later, Less less) {
  return which == Extreme::Max ? less(kept, later) : less(later, kept);
}

// min(a, b) and max(a, b) of two doubles, with the one comparison's work counted by the
// caller.
[[gnu::always_inline]] inline double float_extreme(Extreme which, double a, double b) {
  const auto less = [](double x, double y) { return float_compare(ComparisonOp::Less, x, y); };
  return extreme_replaces(which, a, b, less) ? b : a;
}

}  // namespace py
