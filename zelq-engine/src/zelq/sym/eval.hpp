#pragma once
// The numeric value of an expression as a double: one walk, under one of two policies
// for what has no finite real value.
//
//   NonFinite::Fail    the runtime's float conversion, the JSON number of an expression
//                      and the reader's test for a finite constant (eval_f64): every
//                      level's result must be finite, except an integer power that
//                      overflows, whose infinity is returned as is (inside a sum,
//                      product or function it makes that level fail); an integer
//                      exponent beyond 32 bits fails.
//   NonFinite::PassOn  the module functions "N" and "sign" and the method evalf
//                      (pysym::eval_number): infinities and NaN pass on, a number beyond
//                      the double range is NaN, an integer exponent beyond 32 bits is
//                      clamped to that range and log(0) is -inf.
//
// Under both a failure says why: a pole, no value, or a domain error; under Fail a result
// that is not finite has no value. An expression deeper than max_depth levels has none.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "zelq/sym/expr.hpp"

namespace sym {

// The value of a symbol by name, or none.
using SymbolLookup = std::function<std::optional<double>(std::string_view name)>;

enum class NonFinite : std::uint8_t { Fail, PassOn };

enum class EvalFailure : std::uint8_t {
  Pole,         // a division by zero
  NoValue,      // a Symbol without a value, zoo, nan (or nesting beyond max_depth)
  DomainError,  // no real result
};

std::variant<double, EvalFailure> evaluate(const SymExpr& expr, const SymbolLookup& lookup, NonFinite policy);

// The value under NonFinite::Fail, or none whatever the reason (the caller words it).
std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup);

}  // namespace sym
