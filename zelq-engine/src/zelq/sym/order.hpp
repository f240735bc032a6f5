#pragma once
// The total order of expressions and what rests on it.
//
//   expr_order        less, equal or greater; equal exactly for structurally equal values
//   expr_eq           structural equality
//   sort_exprs        stable ascending sort of a list of expressions
//   stable_sort_short the stable sort that serves it, for any element type
//   WordHash          the word mix of the hashes
//   expr_hash         a hash that agrees with equality, by which like terms meet
//   collect_symbols   the Symbol names of an expression, in order of first occurrence
//
// The order compares the variant positions first, then: numbers by value, symbol names
// by their unsigned bytes (a prefix is less), sums and products member by member (a
// prefix is less), powers by base then exponent, functions by kind then argument. None of
// these walks recurses, so they answer for expressions of any depth.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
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

// A stable sort that inserts each element in place when there are few of them, and
// merges otherwise: the factors of a product and most sums are short.
template <class Iterator, class Less>
void stable_sort_short(Iterator first, Iterator last, Less less) {
  constexpr std::ptrdiff_t max_inserted = 16;
  if (last - first > max_inserted) {
    std::stable_sort(first, last, less);
    return;
  }
  for (Iterator next = first; next != last; ++next) {
    Iterator place = next;
    while (place != first && less(*next, *(place - 1))) --place;
    std::rotate(place, next, next + 1);
  }
}

template <class T, class Less>
void stable_sort_short(std::vector<T>& items, Less less) {
  stable_sort_short(items.begin(), items.end(), less);
}

// FNV-1a over 64-bit words, with the high bits folded into the low ones that a table
// takes its place from: the one mix of expr_hash and of the hashes of exponent rows.
class WordHash {
 public:
  void mix(std::uint64_t word) { hash_ = (hash_ ^ word) * 1099511628211ull; }
  std::size_t value() const { return static_cast<std::size_t>(hash_ ^ (hash_ >> 29)); }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

// A hash that agrees with expr_eq: structurally equal expressions hash alike. It reads
// only the first nodes of a walk, so that it costs little on any expression; those that
// differ only further in share a hash and are told apart by the order.
std::size_t expr_hash(const SymExpr& expr);

// Appends to `names` the name of every Symbol of `expr` that it does not hold yet
// (shared, not copied), walking depth first: members of sums and products in order, a
// power's base before its exponent.
void collect_symbols(const SymExpr& expr, std::vector<Shared<std::string>>& names);

// Whether any Symbol occurs in the expression.
bool has_symbols(const SymExpr& expr);

}  // namespace sym
