#pragma once
// The helper layer of procedure bodies, part 2: the functions a body calls. The math
// functions and the built-ins are lazy like the operators (body_values.hpp); the eager
// helpers compute when they are called.
//
//   Math functions   sqrt, exp, ..., sinh, cosh, asinh, acosh, ..., each found by its name
//                    when the program is compiled
//   Built-ins        abs, float_, int_, len, zip, min, max
//   Eager helpers    parallel({...}), contains, format, str_, call, tuple, list, dict,
//                    unpack, each

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "electronics_engineering/procedures/body_values.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/math.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/value.hpp"

namespace procedures::inline body {

// ---------------------------------------------------------------------------------
// Math functions (lazy, like the operators)

// A function of the math module named in the source, found in its table when compiled.
// A Float argument goes straight to the function's form on a Float; any other kind, and
// the error of a Float that the function refuses, come from the module's call.
template <pymath::Function F>
struct KnownMathFunction {
  static constexpr bool has_float_form = pymath::has_float_form(F);
  static constexpr pymath::FloatFunction on_float = pymath::float_function(F);

  PROCEDURES_INLINE py::Result<py::PyValue> operator()(const py::PyValue& x) const {
    if constexpr (has_float_form) {
      if (x.is_float()) {
        pymath::MathResult result = on_float(x.as_float());
        if (result.ok()) [[likely]]
          return py::PyValue::from_float(result.value_or(0.0));
      }
    }
    return pymath::call(F, x);
  }
};

// A math function that gives a Float takes part in a Float expression's one pass; it
// counts no work.
template <pymath::Function F>
  requires(KnownMathFunction<F>::has_float_form)
struct FloatStep<KnownMathFunction<F>> {
  static constexpr bool takes_part = true;
  // The module's functions take an Int their own way (floor gives an Int, for one).
  static constexpr bool takes_int_literals = false;
  static constexpr std::uint64_t work = 0;
  PROCEDURES_INLINE static bool apply(double& out, double x) {
    pymath::MathResult result = KnownMathFunction<F>::on_float(x);
    out = result.value_or(0.0);
    return result.ok();
  }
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
PROCEDURES_MATH_FUNCTION(sinh)
PROCEDURES_MATH_FUNCTION(cosh)
PROCEDURES_MATH_FUNCTION(asinh)
PROCEDURES_MATH_FUNCTION(acosh)
PROCEDURES_MATH_FUNCTION(degrees)
PROCEDURES_MATH_FUNCTION(radians)
PROCEDURES_MATH_FUNCTION(floor)
PROCEDURES_MATH_FUNCTION(ceil)
PROCEDURES_MATH_FUNCTION(isfinite)
#undef PROCEDURES_MATH_FUNCTION

// ---------------------------------------------------------------------------------
// Built-ins (lazy, like the operators)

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
    return py::extreme_of_two(a, b, Which);
  }
  py::Result<py::PyValue> operator()(const py::PyValue& items) const {
    const py::PyValue arguments[] = {items};
    return py::min_max(arguments, Which);
  }
};

// min(a, b) of two Floats takes part in a Float expression's one pass: the builtin's one
// "<" as the runtime's float step, which gives one of the Floats themselves. An Int
// literal does not take part: the builtin would give the Int. One operand is an
// iterable, never a Float: the step declines and the builtin says why.
template <py::Extreme Which>
struct FloatStep<MinMax<Which>> {
  static constexpr bool takes_part = true;
  static constexpr bool takes_int_literals = false;
  static constexpr std::uint64_t work = py::float_compare_work(py::ComparisonOp::Less);
  PROCEDURES_INLINE static bool apply(double& out, double a, double b) {
    out = py::float_extreme(Which, a, b);
    return true;
  }
  PROCEDURES_INLINE static bool apply(double&, double) { return false; }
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

}  // namespace procedures::body
