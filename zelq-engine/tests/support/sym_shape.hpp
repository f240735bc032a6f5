#pragma once
// Test support for symbolic expressions: short builders for case tables (each goes
// through the canonical constructors) and the structural shape of an expression, which
// names every node so that tables can state the exact canonical form:
// "Add[3, Mul[3, x]]", "Pow(2, -1/2)", "sin(x)"; and the text of a numeric value.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "zelq/sym/sym.hpp"

namespace symtest {

using sym::SymExpr;

inline SymExpr x() { return SymExpr::symbol("x"); }
inline SymExpr y() { return SymExpr::symbol("y"); }
inline SymExpr z() { return SymExpr::symbol("z"); }
inline SymExpr sy(const char* name) { return SymExpr::symbol(name); }
inline SymExpr n(long value) { return SymExpr::integer(value); }
inline SymExpr q(long numerator, long denominator) {
  return SymExpr::number(py::Rational::from_parts(numerator, denominator));
}
inline SymExpr big(const mpz_class& value) { return SymExpr::number(py::Rational::from_integer(value)); }
inline SymExpr pi() { return SymExpr::pi(); }
inline SymExpr e() { return SymExpr::e(); }
inline SymExpr zoo() { return SymExpr::zoo(); }
inline SymExpr nan() { return SymExpr::nan(); }
inline SymExpr add(std::vector<SymExpr> terms) { return sym::make_add(std::move(terms)); }
inline SymExpr mul(std::vector<SymExpr> factors) { return sym::make_mul(std::move(factors)); }
inline SymExpr pw(SymExpr base, SymExpr exponent) { return sym::pow(std::move(base), std::move(exponent)); }
inline SymExpr fn(sym::FuncKind kind, SymExpr argument) { return sym::apply_function(kind, std::move(argument)); }
inline SymExpr minus(SymExpr a) { return sym::neg(std::move(a)); }

inline std::string rational_text(const py::Rational& r) {
  if (r.is_integer()) return r.numerator().get_str();
  return r.numerator().get_str() + "/" + r.denominator().get_str();
}

inline std::string shape(const SymExpr& expr) {
  auto list = [](const char* name, const std::vector<SymExpr>& members) {
    std::string text = std::string(name) + "[";
    for (std::size_t i = 0; i < members.size(); ++i) text += (i ? ", " : "") + shape(members[i]);
    return text + "]";
  };
  switch (expr.kind()) {
    case sym::ExprKind::Number: return rational_text(expr.as_number());
    case sym::ExprKind::Pi: return "pi";
    case sym::ExprKind::E: return "E";
    case sym::ExprKind::Symbol: return *expr.as_symbol().name;
    case sym::ExprKind::Add: return list("Add", *expr.as_add().terms);
    case sym::ExprKind::Mul: return list("Mul", *expr.as_mul().factors);
    case sym::ExprKind::Pow: return "Pow(" + shape(*expr.as_pow().base) + ", " + shape(*expr.as_pow().exponent) + ")";
    case sym::ExprKind::Func:
      return std::string(sym::func_name(expr.as_func().kind)) + "(" + shape(*expr.as_func().argument) + ")";
    case sym::ExprKind::Zoo: return "zoo";
    case sym::ExprKind::Nan: return "nan";
  }
  return "?";
}

// An expression and the shape it must have.
struct ShapeCase {
  const char* label;
  SymExpr expr;
  const char* expected;
};

inline void expect_shapes(const std::vector<ShapeCase>& cases) {
  for (const ShapeCase& c : cases) EXPECT_EQ(shape(c.expr), c.expected) << c.label;
}

// A numeric value as "%.17g" writes it, or why there is none: "pole", "no value",
// "domain error".
inline std::string evaluation_text(const std::variant<double, sym::EvalFailure>& value) {
  if (const double* v = std::get_if<double>(&value)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", *v);
    return text;
  }
  switch (std::get<sym::EvalFailure>(value)) {
    case sym::EvalFailure::Pole: return "pole";
    case sym::EvalFailure::NoValue: return "no value";
    case sym::EvalFailure::DomainError: return "domain error";
  }
  return "?";
}

}  // namespace symtest
