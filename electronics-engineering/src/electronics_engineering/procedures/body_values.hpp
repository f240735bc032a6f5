#pragma once
// The helper layer of procedure bodies, part 1: runtime values with C++ operators that
// keep the runtime's operand order and work counting. How a body is written with the
// whole layer, and the order in which its expressions are computed: body.hpp.
//
//   Errors                  an operation's error on its way out of a body
//   Values and expressions  V, the lazy Node of an operation and its operands
//   Float expressions       an expression of Floats computed in one pass on doubles
//   Operators               + - * / % pow floordiv, the comparisons, += ... and x[k]

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/float_step.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"

namespace procedures::inline body {

// ---------------------------------------------------------------------------------
// Errors

// An operation's error on its way out of a body; caught only by the entry point.
struct BodyError {
  py::PyError error;
};

[[noreturn]] void raise(py::PyError error);
// Ends the body with a Value error: a refusal with this message.
[[noreturn]] void refuse(std::string_view message);

// The steps of every operation of a body are forced inline: a body is a long chain of
// them, each only a few instructions on numbers once the calls are gone.
#define PROCEDURES_INLINE [[gnu::always_inline]] inline

template <class T>
[[noreturn, gnu::cold, gnu::noinline]] void raise_error_of(py::Result<T>&& result) {
  raise(std::move(result).error());
}

template <class T>
PROCEDURES_INLINE T unwrap(py::Result<T>&& result) {
  if (!result.ok()) [[unlikely]]
    raise_error_of(std::move(result));
  return std::move(result).value();
}

PROCEDURES_INLINE void unwrap(py::Status&& status) {
  if (!status.ok()) [[unlikely]]
    raise_error_of(std::move(status));
}

// ---------------------------------------------------------------------------------
// Values and expressions

template <class F, class... Operands>
class Node;

template <class T>
struct IsNode : std::false_type {};
template <class F, class... Operands>
struct IsNode<Node<F, Operands...>> : std::true_type {};

template <class T>
concept NodeType = IsNode<std::remove_cvref_t<T>>::value;

// An unevaluated expression used as an operand must be a temporary: one kept in a
// variable would be computed (and counted) each time it is used.
template <class T>
concept NodeOperand = NodeType<T> && !std::is_lvalue_reference_v<T>;

template <class T>
concept IntegerLiteral = std::integral<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool>;
template <class T>
concept FloatLiteral = std::floating_point<std::remove_cvref_t<T>>;
template <class T>
concept TextLiteral = std::is_convertible_v<T, std::string_view> && !NodeType<T>;
template <class T>
concept Literal = IntegerLiteral<T> || FloatLiteral<T> || TextLiteral<T>;

class V;

template <class T>
concept ValueOperand = std::same_as<std::remove_cvref_t<T>, V>;

// Anything an operator takes: a V, a temporary expression or a literal.
template <class T>
concept Operand = ValueOperand<T> || NodeOperand<T> || Literal<T>;

// A binary operator applies when one operand at least is a V or an expression.
template <class A, class B>
concept BinaryOperands = Operand<A> && Operand<B> && (ValueOperand<A> || NodeType<A> || ValueOperand<B> || NodeType<B>);

class V {
 public:
  V() = default;
  PROCEDURES_INLINE V(py::PyValue value) : value_(std::move(value)) {}
  template <IntegerLiteral T>
  PROCEDURES_INLINE V(T n) : value_(py::PyValue::integer(static_cast<std::int64_t>(n))) {}
  template <FloatLiteral T>
  PROCEDURES_INLINE V(T x) : value_(py::PyValue::from_float(static_cast<double>(x))) {}
  V(const char* text) : value_(py::new_str(text)) {}
  V(std::string_view text) : value_(py::new_str(text)) {}
  V(const std::string& text) : value_(py::new_str(text)) {}
  // Computes an expression.
  template <NodeOperand N>
  PROCEDURES_INLINE V(N&& node) : value_(std::move(node).evaluate()) {}

  static V none() { return V(); }
  static V boolean(bool flag) { return V(py::PyValue::boolean(flag)); }

  PROCEDURES_INLINE const py::PyValue& value() const& { return value_; }
  PROCEDURES_INLINE py::PyValue take() && { return std::move(value_); }

  explicit operator bool() const { return py::truthy(value_); }

  template <Operand B>
  V& operator+=(B&& operand);
  template <Operand B>
  V& operator-=(B&& operand);
  template <Operand B>
  V& operator*=(B&& operand);
  template <Operand B>
  V& operator/=(B&& operand);

  template <Operand K>
  auto operator[](K&& key) const;

 private:
  py::PyValue value_;
};

// A named V used in an expression, read where the expression is computed. Nothing can
// assign to it in between: the expression is computed within the statement that builds
// it, and its operations and functions change no named value.
struct ValueRef {
  const V* value;
};

// A number written in a body, kept as written until its operation needs a runtime
// value: a Float expression reads it in place, and only a step-by-step computation makes
// it the Float or Int that the literal is in Python.
struct FloatConstant {
  double value;
};
struct IntConstant {
  std::int64_t value;
};

// The operand as kept in an expression: a named V by reference, a number literal as
// written, a V made from a temporary or a text, or the expression itself.
template <class T>
PROCEDURES_INLINE auto keep(T&& operand) {
  if constexpr (NodeType<T>)
    return std::remove_cvref_t<T>(std::move(operand));
  else if constexpr (ValueOperand<T> && std::is_lvalue_reference_v<T>)
    return ValueRef{&operand};
  else if constexpr (FloatLiteral<T>)
    return FloatConstant{static_cast<double>(operand)};
  else if constexpr (IntegerLiteral<T>)
    return IntConstant{static_cast<std::int64_t>(operand)};
  else
    return V(std::forward<T>(operand));
}

// The value of an operation applied in an expression: a runtime operation's result, or
// a V from a function written with this layer.
template <class T>
PROCEDURES_INLINE T settle(py::Result<T>&& result) {
  return unwrap(std::move(result));
}
PROCEDURES_INLINE py::PyValue settle(V&& value) { return std::move(value).take(); }

PROCEDURES_INLINE py::PyValue compute(V&& operand) { return std::move(operand).take(); }
PROCEDURES_INLINE py::PyValue compute(FloatConstant operand) { return py::PyValue::from_float(operand.value); }
PROCEDURES_INLINE py::PyValue compute(IntConstant operand) { return py::PyValue::integer(operand.value); }
PROCEDURES_INLINE const py::PyValue& compute(ValueRef operand) { return operand.value->value(); }
template <NodeOperand N>
PROCEDURES_INLINE py::PyValue compute(N&& node) {
  return std::move(node).evaluate();
}
// The value of any operand, computed now.
template <Operand T>
PROCEDURES_INLINE py::PyValue compute_now(T&& operand) {
  return compute(keep(std::forward<T>(operand)));
}

// What an operand's value is held as while its operation waits for the others: a named
// V's own value, or the computed one.
template <class Kept>
using Held = decltype(compute(std::declval<Kept>()));

// ---------------------------------------------------------------------------------
// Float expressions in one pass
//
// Most expressions of a body combine Floats with + - * / and the math functions. Such an
// expression is first computed on doubles alone, its named values and literals read in
// place: when every one of them is a Float, no step would raise and the work budget has
// room for all its counted operations, that double is its value and the operations are
// counted at once. Anything else (another kind, a division by zero, a math error, the end
// of the budget) computes the expression step by step, which gives the value or the error
// in Python's order. Both passes apply the same double operations in the same order, so
// they give the same bits; the one pass only spares each step its value and its result.

// An operation that can take part: the work it counts and its step on doubles, false
// where the runtime would raise instead. Specialised for each such operation; one whose
// runtime operation meets an Int and a Float as two doubles, the Int by its nearest
// double, also takes Int literals.
template <class F>
struct FloatStep {
  static constexpr bool takes_part = false;
  static constexpr bool takes_int_literals = false;
};

template <class T>
struct FloatExpression : std::false_type {};
template <>
struct FloatExpression<ValueRef> : std::true_type {};
template <>
struct FloatExpression<V> : std::true_type {};
template <>
struct FloatExpression<FloatConstant> : std::true_type {};

// An operand of F in a Float expression.
template <class F, class T>
struct FloatOperand : FloatExpression<T> {};
template <class F>
struct FloatOperand<F, IntConstant> : std::bool_constant<FloatStep<F>::takes_int_literals> {};

template <class F, class... Operands>
struct FloatExpression<Node<F, Operands...>>
    : std::bool_constant<FloatStep<F>::takes_part && (FloatOperand<F, Operands>::value && ...)> {};

// The counted operations of an expression, its named values and literals counting none.
template <class T>
inline constexpr std::uint64_t float_work = 0;
template <class F, class... Operands>
inline constexpr std::uint64_t float_work<Node<F, Operands...>> =
    FloatStep<F>::work + (float_work<Operands> + ... + 0);

PROCEDURES_INLINE bool float_of(const py::PyValue& value, double& out) {
  if (!value.is_float()) return false;
  out = value.as_float();
  return true;
}
PROCEDURES_INLINE bool float_of(ValueRef operand, double& out) { return float_of(operand.value->value(), out); }
PROCEDURES_INLINE bool float_of(const V& operand, double& out) { return float_of(operand.value(), out); }
PROCEDURES_INLINE bool float_of(FloatConstant operand, double& out) {
  out = operand.value;
  return true;
}
// The runtime's nearest double of an Int, as its mixed Int and Float operations take it.
PROCEDURES_INLINE bool float_of(IntConstant operand, double& out) {
  out = static_cast<double>(operand.value);
  return true;
}
template <class F, class... Operands>
PROCEDURES_INLINE bool float_of(const Node<F, Operands...>& node, double& out) {
  return node.float_value(out);
}

// An operation F waiting for its operands. evaluate() computes the operands left to
// right, then applies F (which gives a py::Result or a V), and raises its error.
template <class F, class... Operands>
class Node {
 public:
  PROCEDURES_INLINE Node(F function, Operands... operands) : function_(std::move(function)), operands_(std::move(operands)...) {}

  PROCEDURES_INLINE py::PyValue evaluate() && {
    if constexpr (FloatExpression<Node>::value) {
      double result;
      if (float_value(result) && py::count_work_if_room(float_work<Node>)) return py::PyValue::from_float(result);
      // The operands were tried as one pass already: step by step all the way down.
      return std::move(*this).evaluate_in_order(std::index_sequence_for<Operands...>{}, std::true_type{});
    }
    return std::move(*this).evaluate_in_order(std::index_sequence_for<Operands...>{}, std::false_type{});
  }

  PROCEDURES_INLINE py::PyValue evaluate_step_by_step() && {
    return std::move(*this).evaluate_in_order(std::index_sequence_for<Operands...>{}, std::true_type{});
  }

  // The expression's double in one pass; false as soon as an operand is not a Float or a
  // step would raise. Reads the operands, takes nothing from them.
  PROCEDURES_INLINE bool float_value(double& out) const {
    return float_value_in_order(out, std::index_sequence_for<Operands...>{});
  }

 private:
  template <std::size_t... I>
  PROCEDURES_INLINE bool float_value_in_order(double& out, std::index_sequence<I...>) const {
    double values[sizeof...(I)];
    // Left to right, stopping at the first operand that declines.
    if (!(float_of(std::get<I>(operands_), values[I]) && ...)) return false;
    return FloatStep<F>::apply(out, values[I]...);
  }

  template <class Kept, bool StepByStep>
  PROCEDURES_INLINE static decltype(auto) compute_operand(Kept&& operand, std::bool_constant<StepByStep>) {
    if constexpr (StepByStep && NodeType<Kept>)
      return std::move(operand).evaluate_step_by_step();
    else
      return compute(std::move(operand));
  }

  template <std::size_t... I, bool StepByStep>
  PROCEDURES_INLINE py::PyValue evaluate_in_order(std::index_sequence<I...>,
                                                  std::bool_constant<StepByStep> step_by_step) && {
    // A braced list is computed element by element, in order.
    std::tuple<Held<Operands>...> values{compute_operand(std::get<I>(std::move(operands_)), step_by_step)...};
    return settle(function_(std::get<I>(values)...));
  }

  F function_;
  std::tuple<Operands...> operands_;
};

// A lazy application of a function of runtime values to operands. Authors extend the
// layer with it: `template <Operand X> auto twice(X&& x) { return lazy(fn, x); }`.
template <class F, class... A>
PROCEDURES_INLINE auto lazy(F function, A&&... operands) {
  return Node<F, decltype(keep(std::forward<A>(operands)))...>(std::move(function),
                                                               keep(std::forward<A>(operands))...);
}

// A runtime operation as a function object.
template <auto Operation>
struct Call {
  template <class... A>
  PROCEDURES_INLINE auto operator()(const A&... args) const {
    return Operation(args...);
  }
};

// The four counted operators take the runtime's own float step: the same operation, work
// and refusal as py::add and the others on two Floats.
template <py::ArithmeticOp Op>
struct ArithmeticStep {
  static constexpr bool takes_part = true;
  static constexpr bool takes_int_literals = true;
  static constexpr std::uint64_t work = py::float_step_work;
  PROCEDURES_INLINE static bool apply(double& out, double a, double b) { return py::float_step(Op, a, b, out); }
};
template <>
struct FloatStep<Call<&py::add>> : ArithmeticStep<py::ArithmeticOp::Add> {};
template <>
struct FloatStep<Call<&py::sub>> : ArithmeticStep<py::ArithmeticOp::Sub> {};
template <>
struct FloatStep<Call<&py::mul>> : ArithmeticStep<py::ArithmeticOp::Mul> {};
template <>
struct FloatStep<Call<&py::truediv>> : ArithmeticStep<py::ArithmeticOp::Div> {};
// Negation counts no work.
template <>
struct FloatStep<Call<&py::neg>> {
  static constexpr bool takes_part = true;
  static constexpr bool takes_int_literals = false;
  static constexpr std::uint64_t work = 0;
  PROCEDURES_INLINE static bool apply(double& out, double a) {
    out = -a;
    return true;
  }
};

// ---------------------------------------------------------------------------------
// Operators

template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE auto operator+(A&& a, B&& b) {
  return lazy(Call<&py::add>{}, std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE auto operator-(A&& a, B&& b) {
  return lazy(Call<&py::sub>{}, std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE auto operator*(A&& a, B&& b) {
  return lazy(Call<&py::mul>{}, std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE auto operator/(A&& a, B&& b) {
  return lazy(Call<&py::truediv>{}, std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE auto operator%(A&& a, B&& b) {
  return lazy(Call<&py::modulo>{}, std::forward<A>(a), std::forward<B>(b));
}
template <class A>
  requires(ValueOperand<A> || NodeOperand<A>)
PROCEDURES_INLINE auto operator-(A&& a) {
  return lazy(Call<&py::neg>{}, std::forward<A>(a));
}
template <Operand A, Operand B>
auto pow(A&& base, B&& exponent) {
  return lazy(Call<&py::pow>{}, std::forward<A>(base), std::forward<B>(exponent));
}
template <Operand A, Operand B>
auto floordiv(A&& a, B&& b) {
  return lazy(Call<&py::floordiv>{}, std::forward<A>(a), std::forward<B>(b));
}

// The comparisons: the runtime's "<", "<=" and "==", their operands as written or
// swapped (the runtime has no ">": a > b is b < a), and "!=" as "==" negated. Each gives
// the runtime's answer on two values and, for the operands of a one-pass comparison, the
// runtime's float step on their doubles, with the work that the runtime's comparison
// counts.
template <py::ComparisonOp Op, bool Swapped = false, bool Negated = false>
struct Comparison {
  static constexpr std::uint64_t work = py::float_compare_work(Op);
  static bool on_values(const py::PyValue& a, const py::PyValue& b) {
    const py::PyValue& left = Swapped ? b : a;
    const py::PyValue& right = Swapped ? a : b;
    bool holds;
    if constexpr (Op == py::ComparisonOp::Less)
      holds = unwrap(py::lt(left, right));
    else if constexpr (Op == py::ComparisonOp::LessOrEqual)
      holds = unwrap(py::le(left, right));
    else
      holds = py::eq(left, right);
    return holds != Negated;
  }
  PROCEDURES_INLINE static bool on_doubles(double a, double b) {
    return py::float_compare(Op, Swapped ? b : a, Swapped ? a : b) != Negated;
  }
};
using Less = Comparison<py::ComparisonOp::Less>;
using Greater = Comparison<py::ComparisonOp::Less, true>;
using LessOrEqual = Comparison<py::ComparisonOp::LessOrEqual>;
using GreaterOrEqual = Comparison<py::ComparisonOp::LessOrEqual, true>;
using Equal = Comparison<py::ComparisonOp::Equal>;
using NotEqual = Comparison<py::ComparisonOp::Equal, false, true>;

// An operand of a comparison that can be compared as a double: a Float expression, or an
// Int literal, which the runtime compares with a Float by its nearest double.
template <class Kept>
inline constexpr bool comparable_as_double = FloatExpression<Kept>::value || std::same_as<Kept, IntConstant>;

// Both operands computed, the left one first, and compared. Two Float expressions (or
// one and an Int literal) are first compared in one pass on doubles, as a Float
// expression is computed: when both give a double and the budget has room for their
// operations and the comparison's, counted at once. Otherwise each operand is computed
// in its turn and the values compared.
template <class Comparison, class A, class B>
PROCEDURES_INLINE bool compare_operands(A&& a, B&& b) {
  auto kept_left = keep(std::forward<A>(a));
  auto kept_right = keep(std::forward<B>(b));
  using Left = decltype(kept_left);
  using Right = decltype(kept_right);
  if constexpr (comparable_as_double<Left> && comparable_as_double<Right>) {
    double left, right;
    if (float_of(kept_left, left) && float_of(kept_right, right) &&
        py::count_work_if_room(float_work<Left> + float_work<Right> + Comparison::work))
      return Comparison::on_doubles(left, right);
  }
  decltype(auto) left = compute(std::move(kept_left));
  decltype(auto) right = compute(std::move(kept_right));
  return Comparison::on_values(left, right);
}

template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator<(A&& a, B&& b) {
  return compare_operands<Less>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator>(A&& a, B&& b) {
  return compare_operands<Greater>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator<=(A&& a, B&& b) {
  return compare_operands<LessOrEqual>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator>=(A&& a, B&& b) {
  return compare_operands<GreaterOrEqual>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator==(A&& a, B&& b) {
  return compare_operands<Equal>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator!=(A&& a, B&& b) {
  return compare_operands<NotEqual>(std::forward<A>(a), std::forward<B>(b));
}

template <Operand B>
PROCEDURES_INLINE V& V::operator+=(B&& operand) {
  py::PyValue right = compute_now(std::forward<B>(operand));
  value_ = unwrap(py::iadd(value_, right));
  return *this;
}
template <Operand B>
PROCEDURES_INLINE V& V::operator-=(B&& operand) {
  py::PyValue right = compute_now(std::forward<B>(operand));
  value_ = unwrap(py::sub(value_, right));
  return *this;
}
template <Operand B>
PROCEDURES_INLINE V& V::operator*=(B&& operand) {
  py::PyValue right = compute_now(std::forward<B>(operand));
  value_ = unwrap(py::mul(value_, right));
  return *this;
}
template <Operand B>
PROCEDURES_INLINE V& V::operator/=(B&& operand) {
  py::PyValue right = compute_now(std::forward<B>(operand));
  value_ = unwrap(py::truediv(value_, right));
  return *this;
}

template <Operand K>
auto V::operator[](K&& key) const {
  return lazy(Call<&py::getitem>{}, *this, std::forward<K>(key));
}

}  // namespace procedures::body
