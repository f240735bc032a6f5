#pragma once
// The helper layer for writing procedure bodies: runtime values with C++ operators that
// keep the runtime's operand order and work counting, so that a body reads like its
// algorithm text.
//
// A BODY
//   is a function of V values, one per input in the order of its dispatch entry, that
//   checks first, then computes, then returns its output dictionary through
//   clean_result. It lives in the file of its topic, named after its capability key, and
//   is bound to its inputs in the topic's table at the end of that file (how:
//   procedures/dispatch.cpp):
//
//     V elx_example(V R1, V R2, V Vin) {
//       check_positive("R1, R2 and Vin", {R1, R2, Vin});
//       V Rp = R1 * R2 / (R1 + R2);
//       require(Vin > Rp, "Vin must exceed Rp");
//       return clean_result(dict({{"Rp", Rp}, {"I", Vin / Rp}}));
//     }
//     ...
//     PROCEDURE(elx_example, {"R1", "R2", "Vin"}),
//
// VALUES AND LITERALS
//   V holds one py::PyValue (None when default-made). Literals become runtime values as
//   in Python source: an integer literal an Int (2), a floating literal a Float (2.0), a
//   text a Str ("half-wave"). V::boolean(b) and V::none() make the others; V(pyvalue)
//   wraps a runtime value and .value() reads it.
//
// OPERATORS (each the runtime's operation on the operands in source order)
//   a + b  py::add      a - b  py::sub      a * b  py::mul      a / b  py::truediv
//   -a     py::neg      a % b  py::modulo   pow(a, b) py::pow   floordiv(a, b)
//   a < b  py::lt(a, b)     a > b  py::lt(b, a)     a <= b  py::le(a, b)
//   a >= b py::le(b, a)     a == b py::eq(a, b)     a != b  not py::eq(a, b)
//   x += y py::iadd, x -= y / x *= y / x /= y as x = x op y;  x[k] py::getitem
//   if (x) / !x  py::truthy
//   Comparisons give a C++ bool, so && and || short-circuit as Python's "and" and "or"
//   do in a condition.
//
// FUNCTIONS
//   sqrt exp expm1 log log10 log1p sin cos tan asin acos atan degrees radians floor ceil
//   isfinite, or math("name", x): pymath::call;  abs (py::builtin_abs), float_, int_,
//   min(a, b) / max(a, b) / min(xs) / max(xs) (py::min_max, ties keep the first), len,
//   zip, contains(c, x), format(x, spec), str_(x), call(x, "method", {args}),
//   for (V item : each(xs)) { ... }, unpack<N>(tuple), tuple({...}), list({...}),
//   dict({{"key", value}, ...}) (entries in the order written: the order of the model
//   data's outputs).
//   Formulas that bodies of several topics share (the layer is an inline namespace, so
//   they are also procedures::parallel and so on): parallel, db, hybrid_pi, code_bits,
//   thermal_voltage; constants ln2(), ln3(), two_pi(), q_e(), k_b(), eps0(), t0c(),
//   rectifier_circuits() (each thread keeps its own copy).
//   Checks: check_positive(names, {values}), check_nonnegative, check_finite({values}),
//   check_beta(x), check_active(VCE), require(condition, message).
//
// ORDER OF EVALUATION
//   C++ leaves the order of the operands of + - * / unspecified. Expressions here are
//   therefore built first and computed when they become a value (a V, a comparison, a
//   check's argument, a dict entry), the left operand fully before the right one, each
//   operation after its operands: exactly Python's order, so the error that ends a body
//   and the work counted up to it are Python's. Consequences for authors:
//   - write `V x = ...`, never `auto x = ...` (an unevaluated expression kept in a
//     variable does not compile when used);
//   - an expression reads the named values it uses where it is computed, so a function
//     that gives an unevaluated expression (returns auto) builds it only from its own
//     operands, never from its local variables or by-value parameters;
//   - the arguments of the functions that take V (checks, dict, tuple, list, call,
//     unpack, each, parallel with braces, clean_result) are computed when the call is
//     made; when an expression holds two such calls whose arguments compute and could
//     fail, name the arguments first;
//   - braced lists ({a, b, c}) are computed left to right.
//
// ERRORS
//   An operation's error ends the body: it is carried out as a C++ exception internal to
//   this layer and returned as the body's py::PyError by the entry point, so a refusal
//   is a Value error (require, the checks, or refuse("message")) and nothing escapes the
//   procedures module. attempt() runs a piece of a body the same way outside an entry
//   point. Programming errors (zelq::stop_thread) pass through unchanged.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/math.hpp"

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

// The operand as kept in an expression: a named V by reference, a V made from a
// temporary or a literal, or the expression itself.
template <class T>
PROCEDURES_INLINE auto keep(T&& operand) {
  if constexpr (NodeType<T>)
    return std::remove_cvref_t<T>(std::move(operand));
  else if constexpr (ValueOperand<T> && std::is_lvalue_reference_v<T>)
    return ValueRef{&operand};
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

// An operation F waiting for its operands. evaluate() computes the operands left to
// right, then applies F (which gives a py::Result or a V), and raises its error.
template <class F, class... Operands>
class Node {
 public:
  PROCEDURES_INLINE Node(F function, Operands... operands) : function_(std::move(function)), operands_(std::move(operands)...) {}

  PROCEDURES_INLINE py::PyValue evaluate() && { return std::move(*this).evaluate_in_order(std::index_sequence_for<Operands...>{}); }

 private:
  template <std::size_t... I>
  PROCEDURES_INLINE py::PyValue evaluate_in_order(std::index_sequence<I...>) && {
    // A braced list is computed element by element, in order.
    std::tuple<Held<Operands>...> values{compute(std::get<I>(std::move(operands_)))...};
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

// Both operands computed, the left one first, and compared.
template <class A, class B, class Compare>
PROCEDURES_INLINE bool compare_operands(A&& a, B&& b, Compare compare) {
  auto kept_left = keep(std::forward<A>(a));
  auto kept_right = keep(std::forward<B>(b));
  decltype(auto) left = compute(std::move(kept_left));
  decltype(auto) right = compute(std::move(kept_right));
  return compare(left, right);
}

template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator<(A&& a, B&& b) {
  return compare_operands(std::forward<A>(a), std::forward<B>(b),
                          [](const py::PyValue& left, const py::PyValue& right) { return unwrap(py::lt(left, right)); });
}
// The runtime has no ">": a > b is b < a.
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator>(A&& a, B&& b) {
  return compare_operands(std::forward<A>(a), std::forward<B>(b),
                          [](const py::PyValue& left, const py::PyValue& right) { return unwrap(py::lt(right, left)); });
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator<=(A&& a, B&& b) {
  return compare_operands(std::forward<A>(a), std::forward<B>(b),
                          [](const py::PyValue& left, const py::PyValue& right) { return unwrap(py::le(left, right)); });
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator>=(A&& a, B&& b) {
  return compare_operands(std::forward<A>(a), std::forward<B>(b),
                          [](const py::PyValue& left, const py::PyValue& right) { return unwrap(py::le(right, left)); });
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator==(A&& a, B&& b) {
  return compare_operands(std::forward<A>(a), std::forward<B>(b),
                          [](const py::PyValue& left, const py::PyValue& right) { return py::eq(left, right); });
}
template <class A, class B>
  requires BinaryOperands<A, B>
PROCEDURES_INLINE bool operator!=(A&& a, B&& b) {
  return compare_operands(std::forward<A>(a), std::forward<B>(b),
                          [](const py::PyValue& left, const py::PyValue& right) { return !py::eq(left, right); });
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

// ---------------------------------------------------------------------------------
// Functions of one or two values (lazy, like the operators)

struct MathFunction {
  std::string_view name;
  py::Result<py::PyValue> operator()(const py::PyValue& x) const { return pymath::call(name, x); }
};

template <Operand X>
auto math(std::string_view name, X&& x) {
  return lazy(MathFunction{name}, std::forward<X>(x));
}

// A function of the math module named in the source, found in its table when compiled.
template <pymath::Function F>
struct KnownMathFunction {
  PROCEDURES_INLINE py::Result<py::PyValue> operator()(const py::PyValue& x) const { return pymath::call(F, x); }
};

consteval pymath::Function math_function(std::string_view name) {
  pymath::Function found;
  if (!pymath::find_function(name, found)) throw "not a function of the math module";
  return found;
}

#define PROCEDURES_MATH_FUNCTION(fn)                                                      \
  template <Operand X>                                                                    \
  PROCEDURES_INLINE auto fn(X&& x) {                                                      \
    return lazy(KnownMathFunction<math_function(#fn)>{}, std::forward<X>(x));             \
  }
PROCEDURES_MATH_FUNCTION(sqrt)
PROCEDURES_MATH_FUNCTION(exp)
PROCEDURES_MATH_FUNCTION(expm1)
PROCEDURES_MATH_FUNCTION(log)
PROCEDURES_MATH_FUNCTION(log10)
PROCEDURES_MATH_FUNCTION(log1p)
PROCEDURES_MATH_FUNCTION(sin)
PROCEDURES_MATH_FUNCTION(cos)
PROCEDURES_MATH_FUNCTION(tan)
PROCEDURES_MATH_FUNCTION(asin)
PROCEDURES_MATH_FUNCTION(acos)
PROCEDURES_MATH_FUNCTION(atan)
PROCEDURES_MATH_FUNCTION(degrees)
PROCEDURES_MATH_FUNCTION(radians)
PROCEDURES_MATH_FUNCTION(floor)
PROCEDURES_MATH_FUNCTION(ceil)
PROCEDURES_MATH_FUNCTION(isfinite)
#undef PROCEDURES_MATH_FUNCTION

template <Operand X>
auto abs(X&& x) {
  return lazy(Call<&py::builtin_abs>{}, std::forward<X>(x));
}
template <Operand X>
auto float_(X&& x) {
  return lazy(Call<&py::builtin_float>{}, std::forward<X>(x));
}
template <Operand X>
auto int_(X&& x) {
  return lazy(Call<&py::builtin_int>{}, std::forward<X>(x));
}
template <Operand X>
auto len(X&& x) {
  return lazy(Call<&py::builtin_len>{}, std::forward<X>(x));
}
template <Operand A, Operand B>
auto zip(A&& a, B&& b) {
  return lazy(Call<&py::builtin_zip>{}, std::forward<A>(a), std::forward<B>(b));
}

template <py::Extreme Which>
struct MinMax {
  py::Result<py::PyValue> operator()(const py::PyValue& a, const py::PyValue& b) const {
    const py::PyValue arguments[] = {a, b};
    return py::min_max(arguments, Which);
  }
  py::Result<py::PyValue> operator()(const py::PyValue& items) const {
    const py::PyValue arguments[] = {items};
    return py::min_max(arguments, Which);
  }
};

// min(a, b) and max(a, b) compare once; min(xs) and max(xs) walk an iterable.
template <Operand A, Operand B>
auto min(A&& a, B&& b) {
  return lazy(MinMax<py::Extreme::Min>{}, std::forward<A>(a), std::forward<B>(b));
}
template <Operand A, Operand B>
auto max(A&& a, B&& b) {
  return lazy(MinMax<py::Extreme::Max>{}, std::forward<A>(a), std::forward<B>(b));
}
template <Operand X>
auto min(X&& items) {
  return lazy(MinMax<py::Extreme::Min>{}, std::forward<X>(items));
}
template <Operand X>
auto max(X&& items) {
  return lazy(MinMax<py::Extreme::Max>{}, std::forward<X>(items));
}

// ---------------------------------------------------------------------------------
// Eager helpers: each computes when called.

// parallel({R1, R2}): the resistances as a Tuple.
V parallel(std::initializer_list<V> resistances);

bool contains(const V& container, const V& item);
V format(const V& x, std::string_view spec);
V str_(const V& x);
V call(const V& receiver, std::string_view method, std::initializer_list<V> args = {});
V tuple(std::initializer_list<V> items);
V list(std::initializer_list<V> items);

struct DictEntry {
  std::string_view key;
  V value;
};
// A Dict with Str keys, in the order written.
V dict(std::initializer_list<DictEntry> entries);

// The items of a sequence of exactly N values, else the Value error "unpack".
std::vector<V> unpack_items(const V& sequence, std::size_t count);
template <std::size_t N>
std::array<V, N> unpack(const V& sequence) {
  std::vector<V> items = unpack_items(sequence, N);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<V, N>{std::move(items[I])...};
  }(std::make_index_sequence<N>{});
}

// for (V item : each(xs)): a List is walked live by index, anything else over a
// snapshot of its items.
class Each {
 public:
  explicit Each(const V& iterable);

  struct End {};
  class Iterator {
   public:
    explicit Iterator(Each* owner) : owner_(owner) { advance(); }
    V operator*() const { return V(*current_); }
    Iterator& operator++() {
      advance();
      return *this;
    }
    bool operator!=(End) const { return current_.has_value(); }

   private:
    void advance() { current_ = owner_->iter_.next(); }
    Each* owner_;
    std::optional<py::PyValue> current_;
  };

  Iterator begin() { return Iterator(this); }
  End end() { return {}; }

 private:
  py::ValueIter iter_;
};

inline Each each(const V& iterable) { return Each(iterable); }

// ---------------------------------------------------------------------------------
// Checks: a failure ends the body with its Value error (a refusal).

void check_positive(std::string_view names, std::initializer_list<V> values);
void check_positive(std::string_view names, const V& values);
void check_nonnegative(std::string_view names, std::initializer_list<V> values);
void check_nonnegative(std::string_view names, const V& values);
void check_finite(std::initializer_list<V> values);
void check_finite(const V& values);
void check_beta(const V& beta);
void check_active(const V& VCE);
void require(bool condition, std::string_view message);
void require(const V& condition, std::string_view message);

// ---------------------------------------------------------------------------------
// Result cleaning

// A new Dict with the same keys in the same order and every value cleaned.
V clean_result(const V& d);
// The same for a Dict made for the call (clean_result(dict({...}))): held by nothing
// else, it cannot be told from a new one, so its values are cleaned in place.
V clean_result(V&& d);
// A finite, non-zero Float rounded to 12 significant digits; a zero becomes 0.0; NaN and
// the infinities, integers, Bools, texts and None unchanged; a List or Tuple becomes a
// List of cleaned items.
V clean_value(const V& v);

// ---------------------------------------------------------------------------------
// Constants: each thread builds its own on first read and gets a copy on every read.

V ln2();
V ln3();
V two_pi();
V q_e();
V k_b();
V eps0();
V t0c();
V rectifier_circuits();

// ---------------------------------------------------------------------------------
// Shared formulas, lazy like the operators: each computes its operands in its place in
// an expression and then runs its steps, written once as the lambda applied to them.

// 1 / (1/r1 + 1/r2 + ...), summed from the left over the items of rs.
template <Operand X>
auto parallel(X&& resistances) {
  return lazy(
      [](V rs) -> V {
        V total = 0.0;
        for (V r : each(rs)) total += 1.0 / r;
        return 1.0 / total;
      },
      std::forward<X>(resistances));
}

// 20 × log10(abs(x)).
template <Operand X>
auto db(X&& ratio) {
  return lazy([](V x) -> V { return 20.0 * log10(abs(x)); }, std::forward<X>(ratio));
}

// The Tuple (gm, r_pi) = (IC / VT, beta / gm), after a positivity check.
template <Operand A, Operand B, Operand C>
auto hybrid_pi(A&& collector_current, B&& current_gain, C&& thermal) {
  return lazy(
      [](V IC, V beta, V VT) -> V {
        check_positive("IC, beta and VT", {IC, beta, VT});
        V gm = IC / VT;
        V r_pi = beta / gm;
        return tuple({gm, r_pi});
      },
      std::forward<A>(collector_current), std::forward<B>(current_gain), std::forward<C>(thermal));
}

// The n low bits of code as a Str of "0" and "1", most significant first. Floor division
// and modulo follow Python's signs: a negative code gives the bits of its two's
// complement; an n of 0 or less gives "".
template <Operand A, Operand B>
auto code_bits(A&& converter_code, B&& bit_count) {
  return lazy(
      [](V code, V n) -> V {
        V s = "";
        V i = n - 1;
        while (0 <= i) {
          V b = floordiv(code, pow(2, i)) % 2;
          if (b == 1)
            s += "1";
          else
            s += "0";
          i -= 1;
        }
        return s;
      },
      std::forward<A>(converter_code), std::forward<B>(bit_count));
}

// k_B × T / q_e in volts; T is not checked.
template <Operand X>
auto thermal_voltage(X&& temperature) {
  return lazy([](V T) -> V { return (k_b() * T) / q_e(); }, std::forward<X>(temperature));
}

// ---------------------------------------------------------------------------------
// Entry points and procedure declarations

template <class... Parameters>
constexpr std::size_t arity_of(V (*)(Parameters...)) {
  static_assert((std::is_same_v<Parameters, V> && ...), "a body takes its inputs as V values");
  return sizeof...(Parameters);
}

// Runs a piece of a body, a function of no arguments, as an entry point does: its value
// (None when it gives none), or the error that ended it.
template <class Piece>
py::Result<py::PyValue> attempt(Piece&& piece) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Piece&>>) {
      piece();
      return py::PyValue::none();
    } else {
      return V(piece()).take();
    }
  } catch (BodyError& failure) {
    return std::move(failure.error);
  }
}

// The entry point of a body written with this layer.
template <auto Function>
py::Result<py::PyValue> call_body(std::vector<py::PyValue>& args) {
  constexpr std::size_t count = arity_of(Function);
  if (args.size() != count) zelq::stop_thread("a procedure body called with the wrong number of arguments");
  return attempt([&] {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Function(V(std::move(args[I]))...);
    }(std::make_index_sequence<count>{});
  });
}

// A capability's dispatch entry: its key, its inputs named in the order of the body's
// parameters (an optional one with its default), and its body.
template <auto Function, std::size_t N>
consteval Entry procedure(std::string_view key, const InputSpec (&inputs)[N]) {
  static_assert(N == arity_of(Function), "a procedure names one input for each parameter of its body");
  return entry(key, inputs, &call_body<Function>);
}

}  // namespace procedures::body

// PROCEDURE(elx_key, {inputs}): the entry of the body elx_key under its own name as the
// capability key, so that a body cannot be bound to another capability's key.
#define PROCEDURE(key, ...) ::procedures::body::procedure<&key>(#key, __VA_ARGS__)
