#pragma once
// Derivative, substitution, expansion and containment of expressions.
//
//   diff            the derivative with respect to a Symbol, by name
//   subs            simultaneous substitution of Symbols by name, rebuilt canonically
//   expand_product  a * b multiplied out term by term
//   expand          products and integer powers (up to max_expanded_power, 64) of sums
//                   multiplied out
//   has             whether an expression is, or holds, another one
//
// Every result is built through the canonical constructors, so their simplifications
// apply at each step. diff, subs and expand recurse once per level of the expression;
// the runtime hands them only expressions within sym::max_depth levels. has walks any
// depth.
//
// A derivative or an expansion can be far larger than its operand. Their bounded forms
// give none as soon as a result built on the way is a tree of more than max_nodes nodes:
// the derivative or expansion of a part, each sum, product or power made of those, and
// each partial product. The terms of a derivative's sum are merged as they gather, and
// held to the bound once merged. A product is multiplied out a factor at a time, and
// each step, of a product and of a power of a sum alike, is refused before it is taken
// when it would form more products than the bound; a power of a sum whose size is known
// ahead is refused before it is formed. The forms without a bound build whatever the
// operand gives.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/sym/expr.hpp"

namespace sym {

SymExpr diff(const SymExpr& expr, std::string_view variable);
std::optional<SymExpr> diff(const SymExpr& expr, std::string_view variable, std::size_t max_nodes);

struct SubsPair {
  Shared<std::string> name;
  SymExpr value;
};

// The first pair of a Symbol's name gives its replacement; a replacement is not searched
// again, so x -> y and y -> x exchange the two.
SymExpr subs(const SymExpr& expr, const std::vector<SubsPair>& pairs);

SymExpr expand_product(const SymExpr& a, const SymExpr& b);

SymExpr expand(const SymExpr& expr);
std::optional<SymExpr> expand(const SymExpr& expr, std::size_t max_nodes);

bool has(const SymExpr& expr, const SymExpr& part);

}  // namespace sym
