#pragma once
// The float step of "+", "-", "*" and "/": the IEEE operation on two doubles, the work it
// counts and when it refuses. Every path that computes one of these operators on doubles
// takes it from here: the operators' quick cases (runtime/arith.hpp), their rows of a
// Float with another number (runtime/arith.cpp) and the procedure bodies' one pass over
// an expression of Floats. Inline, so that each fast path compiles to the bare operation.
// The comparisons' step is beside it, in float_compare.hpp.

#include <cstdint>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"

namespace py {

// The four counted arithmetic operators.
enum class ArithmeticOp : std::uint8_t { Add, Sub, Mul, Div };

// The units of work that a step counts, before it looks at its operands.
inline constexpr std::uint64_t float_step_work = work_per_operation;

// Whether the step refuses its right operand: "/" by a zero of either sign fails
// ZeroDivision. The divisor alone decides, so that a caller which still has to convert
// the dividend asks before it does.
[[gnu::always_inline]] inline bool float_step_refuses(ArithmeticOp op, double right) {
  return op == ArithmeticOp::Div && right == 0.0;
}

// The error of a refused step.
inline PyError float_step_error() { return PyError::zero_division(); }

// The result of a step that float_step_refuses accepts.
[[gnu::always_inline]] inline double float_step_value(ArithmeticOp op, double left, double right) {
  switch (op) {
    case ArithmeticOp::Add: return left + right;
    case ArithmeticOp::Sub: return left - right;
    case ArithmeticOp::Mul: return left * right;
    case ArithmeticOp::Div: return left / right;
  }
  return left + right;
}

// The step on doubles: the result in out, or false where it refuses.
[[gnu::always_inline]] inline bool float_step(ArithmeticOp op, double left, double right, double& out) {
  if (float_step_refuses(op, right)) [[unlikely]]
    return false;
  out = float_step_value(op, left, right);
  return true;
}

// The step as a runtime value: the Float, or the refusal's error. Counts nothing.
[[gnu::always_inline]] inline Result<PyValue> float_step_result(ArithmeticOp op, double left, double right) {
  if (float_step_refuses(op, right)) [[unlikely]]
    return float_step_error();
  return PyValue::from_float(float_step_value(op, left, right));
}

// The whole operator on two Floats: its work first, then the step on their doubles.
// The doubles are read after the count, so that the compiler need not hold them across
// it.
[[gnu::always_inline]] inline Result<PyValue> counted_float_step(ArithmeticOp op, const PyValue& left,
                                                                 const PyValue& right) {
  if (!count_work()) [[unlikely]]
    return work_limit_reached();
  return float_step_result(op, left.as_float(), right.as_float());
}

}  // namespace py
