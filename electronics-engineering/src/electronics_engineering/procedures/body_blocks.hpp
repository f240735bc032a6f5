#pragma once
// The helper layer of procedure bodies, part 3: blocks of statements over Floats computed
// in one pass, as an expression of Floats is (body_values.hpp).
//
// A loop over Floats (a bisection, say) is a block that the expressions' one pass cannot
// take whole: each of its statements is computed on its own, reads its named values anew
// and counts its work anew. Such a block is written once, as a function template of its
// number type N, and float_block runs it first with N a BlockFloat, a double: the four
// counted operators and "<", "<=", ">", ">=" count their units against the budget left
// (==, != and the math functions count none, as in the runtime) and each step is the
// runtime's float step. The run gives up as soon as a step would raise, a math function
// refuses or the budget is spent: from then on every comparison is false, which ends its
// loops, and float_block sets its double aside. When it does not give up, its units are
// counted at once and its double is the block's value. Otherwise the block runs again from
// its start with N a V, step by step as any body code, which gives the value or the
// error, and the work, of the block as written; the first run changed nothing.
//
//   V VD = float_block([]<class N>(N a, N b) -> N {
//     N x = 0.0;
//     for (int i = 0; i < 10; ++i) x = x + a / b;
//     return x;
//   }, a, b);
//
// A block reads nothing but its inputs, changes nothing outside itself, and uses only
// these operations on its values, with Float and Int literals beside them. Each of its
// loops runs a bounded count or goes on while a comparison holds (`while (x < b)`, not
// `while (!(x >= b))`), so that a run that has given up comes to its end. Blocks do not
// nest.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "electronics_engineering/procedures/body_functions.hpp"
#include "electronics_engineering/procedures/body_values.hpp"
#include "zelq/platform/register_barrier.hpp"
#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/float_step.hpp"
#include "zelq/runtime/work.hpp"

namespace procedures::inline body {

// The units that the first run of the block under way may still count: counted down by
// its operations and tested where it compares, which every loop that the budget alone
// would end does. Below zero, the run has given up: its room is spent, or a step set it
// to block_gave_up.
extern thread_local constinit std::int64_t block_room;

// The room of a run that has given up; the units that the rest of its run counts keep
// it below zero.
inline constexpr std::int64_t block_gave_up = std::numeric_limits<std::int64_t>::min() / 2;

PROCEDURES_INLINE void block_gives_up() { block_room = block_gave_up; }
PROCEDURES_INLINE bool block_has_given_up() { return block_room < 0; }

// A Float of a block's first run.
class BlockFloat {
 public:
  PROCEDURES_INLINE BlockFloat(double value) : value_(value) {}
  PROCEDURES_INLINE BlockFloat(const BlockFloat&) = default;
  // An assignment under a condition stays a branch, in a register: a bisection's next
  // step runs ahead on the side the processor predicts (zelq/platform/register_barrier.hpp
  // gives the gain).
  PROCEDURES_INLINE BlockFloat& operator=(const BlockFloat& other) {
    value_ = other.value_;
    zelq::register_barrier(value_);
    return *this;
  }
  PROCEDURES_INLINE double value() const { return value_; }

 private:
  double value_;
};

template <class T>
concept BlockOperand = std::same_as<std::remove_cvref_t<T>, BlockFloat> || FloatLiteral<T> || IntegerLiteral<T>;

// Two operands of which one at least is a BlockFloat.
template <class A, class B>
concept BlockOperands = BlockOperand<A> && BlockOperand<B> &&
                        (std::same_as<std::remove_cvref_t<A>, BlockFloat> ||
                         std::same_as<std::remove_cvref_t<B>, BlockFloat>);

// An operand's double: an Int literal by its nearest double, as the runtime meets an Int
// and a Float.
PROCEDURES_INLINE double block_double(BlockFloat x) { return x.value(); }
template <class T>
  requires(FloatLiteral<T> || IntegerLiteral<T>)
PROCEDURES_INLINE double block_double(T x) {
  return static_cast<double>(x);
}

PROCEDURES_INLINE void block_counts(std::uint64_t units) { block_room -= static_cast<std::int64_t>(units); }

template <py::ArithmeticOp Op, class A, class B>
PROCEDURES_INLINE BlockFloat block_step(A a, B b) {
  block_counts(py::float_step_work);
  double out;
  if (!py::float_step(Op, block_double(a), block_double(b), out)) [[unlikely]] {
    block_gives_up();
    return 0.0;
  }
  return out;
}

template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE BlockFloat operator+(A a, B b) {
  return block_step<py::ArithmeticOp::Add>(a, b);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE BlockFloat operator-(A a, B b) {
  return block_step<py::ArithmeticOp::Sub>(a, b);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE BlockFloat operator*(A a, B b) {
  return block_step<py::ArithmeticOp::Mul>(a, b);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE BlockFloat operator/(A a, B b) {
  return block_step<py::ArithmeticOp::Div>(a, b);
}
// Negation counts no work.
PROCEDURES_INLINE BlockFloat operator-(BlockFloat a) { return -a.value(); }

// A comparison: its work, a test of the room left, and the runtime's step on doubles;
// a > b is b < a and a != b is a == b negated, as in the runtime. False once the run has
// given up, whatever the operator.
template <py::ComparisonOp Op, bool Negated = false, class A, class B>
PROCEDURES_INLINE bool block_compare(A a, B b) {
  block_counts(py::float_compare_work(Op));
  if (block_has_given_up()) [[unlikely]]
    return false;
  return py::float_compare(Op, block_double(a), block_double(b)) != Negated;
}

template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE bool operator<(A a, B b) {
  return block_compare<py::ComparisonOp::Less>(a, b);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE bool operator>(A a, B b) {
  return block_compare<py::ComparisonOp::Less>(b, a);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE bool operator<=(A a, B b) {
  return block_compare<py::ComparisonOp::LessOrEqual>(a, b);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE bool operator>=(A a, B b) {
  return block_compare<py::ComparisonOp::LessOrEqual>(b, a);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE bool operator==(A a, B b) {
  return block_compare<py::ComparisonOp::Equal>(a, b);
}
template <class A, class B>
  requires BlockOperands<A, B>
PROCEDURES_INLINE bool operator!=(A a, B b) {
  return block_compare<py::ComparisonOp::Equal, true>(a, b);
}

// min(a, b) and max(a, b) of two BlockFloats: the builtin's one "<".
PROCEDURES_INLINE BlockFloat min(BlockFloat a, BlockFloat b) {
  block_counts(py::float_compare_work(py::ComparisonOp::Less));
  return py::float_extreme(py::Extreme::Min, a.value(), b.value());
}
PROCEDURES_INLINE BlockFloat max(BlockFloat a, BlockFloat b) {
  block_counts(py::float_compare_work(py::ComparisonOp::Less));
  return py::float_extreme(py::Extreme::Max, a.value(), b.value());
}

// The math functions that have a form on Floats: that form, and the block gives up where
// it refuses.
template <pymath::Function F>
PROCEDURES_INLINE BlockFloat block_math(BlockFloat x) {
  const pymath::MathResult result = KnownMathFunction<F>::on_float(x.value());
  if (!result.ok()) [[unlikely]]
    block_gives_up();
  return result.value_or(0.0);
}

#define PROCEDURES_BLOCK_MATH_FUNCTION(fn)                                                       \
  PROCEDURES_INLINE BlockFloat fn(BlockFloat x) {                                                \
    static_assert(KnownMathFunction<math_function(#fn)>::has_float_form, "a function on Floats"); \
    return block_math<math_function(#fn)>(x);                                                    \
  }
PROCEDURES_BLOCK_MATH_FUNCTION(sqrt)
PROCEDURES_BLOCK_MATH_FUNCTION(exp)
PROCEDURES_BLOCK_MATH_FUNCTION(expm1)
PROCEDURES_BLOCK_MATH_FUNCTION(log)
PROCEDURES_BLOCK_MATH_FUNCTION(log10)
PROCEDURES_BLOCK_MATH_FUNCTION(log1p)
PROCEDURES_BLOCK_MATH_FUNCTION(sin)
PROCEDURES_BLOCK_MATH_FUNCTION(cos)
PROCEDURES_BLOCK_MATH_FUNCTION(tan)
PROCEDURES_BLOCK_MATH_FUNCTION(atan)
#undef PROCEDURES_BLOCK_MATH_FUNCTION

// The room a block's first run starts with: the units the budget has left, within the
// countdown's range.
inline std::int64_t room_left() {
  if (py::work_counter >= py::work_limit) return 0;
  const std::uint64_t room = py::work_limit - py::work_counter;
  constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 2);
  return static_cast<std::int64_t>(room < most ? room : most);
}

// Runs a block on its inputs (named V values): first on their doubles when every one is
// a Float, else, or when that run gives up, on the values themselves. Its value as a V.
// Inline in the body that runs it, as the body's own statements are: a call of its own
// cost the diode's operating point 300 instructions more a request.
template <class Block, class... Inputs>
  requires(std::same_as<Inputs, V> && ...)
PROCEDURES_INLINE V float_block(const Block& block, const Inputs&... inputs) {
  double doubles[sizeof...(Inputs)];
  std::size_t read = 0;
  if ((float_of(inputs, doubles[read++]) && ...)) {
    const std::int64_t room = room_left();
    block_room = room;
    const BlockFloat value = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return BlockFloat(block(BlockFloat(doubles[I])...));
    }(std::index_sequence_for<Inputs...>{});
    if (!block_has_given_up()) [[likely]] {
      // Within the room the run started with, so counting them at once succeeds.
      py::count_work_if_room(static_cast<std::uint64_t>(room - block_room));
      return V(py::PyValue::from_float(value.value()));
    }
  }
  return V(block(inputs...));
}

}  // namespace procedures::body
