#pragma once
// The total order of expressions and what rests on it.
//
//   expr_order        less, equal or greater; equal exactly for structurally equal values
//   expr_eq           structural equality
//   sort_exprs        stable ascending sort of a list of expressions
//   collect_symbols   the Symbol names of an expression, in order of first occurrence
//   SumMap, ProductMap  the ordered term maps of the sum and product constructors
//
// The order compares the variant positions first, then: numbers by value, symbol names
// by their unsigned bytes (a prefix is less), sums and products member by member (a
// prefix is less), powers by base then exponent, functions by kind then argument. None of
// these walks recurses, so they answer for expressions of any depth.

#include <compare>
#include <map>
#include <string>
#include <vector>

#include "zelq/runtime/frac.hpp"
#include "zelq/sym/expr.hpp"

namespace sym {

std::strong_ordering expr_order(const SymExpr& a, const SymExpr& b);

// Parts that are one shared object are equal without descending.
bool expr_eq(const SymExpr& a, const SymExpr& b);

struct ExprLess {
  bool operator()(const SymExpr& a, const SymExpr& b) const { return expr_order(a, b) < 0; }
};

// Ascending by expr_order; equal elements keep their relative order.
void sort_exprs(std::vector<SymExpr>& exprs);

// Appends to `names` the name of every Symbol of `expr` that it does not hold yet
// (shared, not copied), walking depth first: members of sums and products in order, a
// power's base before its exponent.
void collect_symbols(const SymExpr& expr, std::vector<Shared<std::string>>& names);

// Whether any Symbol occurs in the expression.
bool has_symbols(const SymExpr& expr);

// Term maps keyed under expr_order. Sum map: the rest of a term -> the sum of the
// coefficients of the terms with that rest. Product map: a base -> its exponents in the
// order met.
using SumMap = std::map<SymExpr, py::Rational, ExprLess>;
using ProductMap = std::map<SymExpr, std::vector<SymExpr>, ExprLess>;

}  // namespace sym
