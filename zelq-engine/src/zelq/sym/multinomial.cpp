#include "zelq/sym/multinomial.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "zelq/platform/result.hpp"
#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/messages.hpp"
#include "zelq/sym/monomials.hpp"
#include "zelq/sym/step_bound.hpp"

// Sections: counting the products; forming each product once; forming the power step
// by step.

namespace sym {
namespace {

// Why a power was not formed.
enum class Unformed { TooLarge, OversizedNumber };
template <class Number>
using Formed = std::variant<RowSum<Number>, Unformed>;

// ---------------------------------------------------------------------------------
// Counting the products

// C(n + m - 1, m - 1), the number of ways to write n as an ordered sum of m parts, or
// the largest 64-bit value when it is larger.
std::uint64_t product_count(std::uint64_t m, long n) {
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  // C(m - 1 + i, i) for i = 1 ... n; each step's product stays far within 128 bits.
  unsigned __int128 count = 1;
  for (long i = 1; i <= n; ++i) {
    count = count * (m - 1 + static_cast<std::uint64_t>(i)) / static_cast<std::uint64_t>(i);
    if (count > largest) return largest;
  }
  return static_cast<std::uint64_t>(count);
}

// Whether no two ways of writing n give the same monomial. It holds when every term but
// one has an exponent that no other term has: two ways with equal totals then take each
// such term equally often, and so the remaining term too.
template <class Number>
bool products_are_distinct(const RowSum<Number>& terms) {
  std::vector<std::size_t> holders(terms.width(), 0);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    for (std::size_t s = 0; s < terms.width(); ++s) holders[s] += terms.row(i)[s] != 0;
  }
  std::size_t without_own_exponent = 0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    bool own = false;
    for (std::size_t s = 0; s < terms.width(); ++s) own = own || (terms.row(i)[s] != 0 && holders[s] == 1);
    without_own_exponent += !own;
  }
  return without_own_exponent <= 1;
}

// ---------------------------------------------------------------------------------
// Forming each product once

using BinomialRow = std::array<std::uint64_t, max_expanded_power + 1>;

const std::array<BinomialRow, max_expanded_power + 1>& binomials() {
  static const std::array<BinomialRow, max_expanded_power + 1> rows = [] {
    std::array<BinomialRow, max_expanded_power + 1> pascal{};
    for (std::size_t r = 0; r <= max_expanded_power; ++r) {
      pascal[r][0] = 1;
      for (std::size_t k = 1; k <= r; ++k) pascal[r][k] = pascal[r - 1][k - 1] + (k < r ? pascal[r - 1][k] : 0);
    }
    return pascal;
  }();
  return rows;
}

// n!/(k1! ... km!) as the product of C(k1 + ... + ki, ki) over i: in 64 bits when it
// fits there, as most do.
void multinomial_coefficient(const std::vector<long>& k, mpz_class& out) {
  std::uint64_t small = 1;
  long placed = 0;
  bool fits = true;
  for (const long ki : k) {
    if (ki == 0) continue;
    placed += ki;
    fits = fits && !__builtin_mul_overflow(small, binomials()[placed][ki], &small);
  }
  if (fits) {
    out = small;
    return;
  }
  out = 1;
  placed = 0;
  for (const long ki : k) {
    if (ki == 0) continue;
    placed += ki;
    mpz_mul_ui(out.get_mpz_t(), out.get_mpz_t(), binomials()[placed][ki]);
  }
}

void assign(mpz_class& out, const mpz_class& n) { out = n; }
void assign(py::Rational& out, const mpz_class& n) { out = py::Rational::from_integer(n); }

// The next way of writing n as k[0] + ... + k[m-1] after `k`, starting from (n, 0, ..., 0);
// false after the last, (0, ..., 0, n).
bool next_composition(std::vector<long>& k) {
  const long last = k.back();
  k.back() = 0;
  for (std::size_t j = k.size() - 1; j-- > 0;) {
    if (k[j] == 0) continue;
    --k[j];
    k[j + 1] = last + 1;
    return true;
  }
  return false;
}

// The exponents of the product t1**k1 * ... * tm**km.
template <class Number>
void product_row(const RowSum<Number>& terms, const std::vector<long>& k, std::vector<std::int64_t>& row) {
  std::fill(row.begin(), row.end(), 0);
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (k[i] == 0) continue;
    for (std::size_t s = 0; s < row.size(); ++s) row[s] += k[i] * terms.row(i)[s];
  }
}

// Whether distinct products, each a term of the result, hold more than max_nodes nodes
// at least: told from their exponents, before any coefficient is formed.
template <class Number>
bool distinct_products_exceed(const RowSum<Number>& terms, long n, std::size_t max_nodes, MonomialWriter& writer) {
  std::vector<long> k(terms.size(), 0);
  k.front() = n;
  std::vector<std::int64_t> row(terms.width());
  std::uint64_t nodes = 0;
  do {
    product_row(terms, k, row);
    nodes += writer.least_nodes(row.data());
    if (nodes > max_nodes) return true;
  } while (next_composition(k));
  return false;
}

// Each term's coefficient to the powers 0 to n, each power the previous one times the
// coefficient, as raising the term factor by factor makes them; none when one passes
// the integer limit.
template <class Number>
std::optional<std::vector<std::vector<Number>>> coefficient_powers(const RowSum<Number>& terms, long n) {
  std::vector<std::vector<Number>> powers(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    powers[i].emplace_back();
    assign(powers[i].back(), mpz_class(1));
    for (long k = 1; k <= n; ++k) {
      Number next = powers[i].back();
      if (!multiply_number(next, terms.coefficient(i))) return std::nullopt;
      powers[i].push_back(std::move(next));
    }
  }
  return powers;
}

// Every product n!/(k1! ... km!) * t1**k1 * ... * tm**km, its coefficient multiplied in
// that order, collected by monomial in the order of the ways of writing n.
template <class Number>
Formed<Number> collect_products(const RowSum<Number>& terms, long n) {
  const std::optional<std::vector<std::vector<Number>>> powers = coefficient_powers(terms, n);
  if (!powers) return Unformed::OversizedNumber;
  const std::size_t width = terms.width();
  RowSum<Number> collected(width);
  std::vector<long> k(terms.size(), 0);
  k.front() = n;
  std::vector<std::int64_t> row(width);
  mpz_class multinomial;
  Number coefficient;
  do {
    multinomial_coefficient(k, multinomial);
    assign(coefficient, multinomial);
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (k[i] != 0 && !multiply_number(coefficient, (*powers)[i][k[i]])) return Unformed::OversizedNumber;
    }
    product_row(terms, k, row);
    add_number(collected.at(row.data()), coefficient);
  } while (next_composition(k));
  return collected;
}

// ---------------------------------------------------------------------------------
// Forming the power step by step

// The power as the sum multiplied by itself n times over. Each step is refused before it
// is taken when it would pair more products than max_nodes, and after, when the terms of
// the partial product hold more nodes than that at least. A step takes the partial
// product's terms in the order first met rather than in expression order, which sums
// that are exact do not see.
template <class Number>
Formed<Number> multiply_by_steps(const RowSum<Number>& terms, long n, std::size_t max_nodes, MonomialWriter& writer) {
  RowSum<Number> product(terms.width());
  assign(product.at(std::vector<std::int64_t>(terms.width(), 0).data()), mpz_class(1));
  for (long step = 1; step <= n; ++step) {
    // A partial product of one term or none (the number 0) is still one operand.
    if (!step_pairs(std::max<std::size_t>(product.size(), 1), terms.size(), max_nodes)) return Unformed::TooLarge;
    std::optional<RowSum<Number>> next = multiply_rows(product, terms);
    if (!next) return Unformed::OversizedNumber;
    product = std::move(*next);
    product.drop_zeros();
    if (writer.least_nodes(product) > max_nodes) return Unformed::TooLarge;
  }
  return product;
}

// The power of terms whose coefficients are the numbers of `terms` over `denominator`.
template <class Number>
std::variant<SymExpr, MultinomialRefusal> power_of_terms(const RowSum<Number>& terms, const mpz_class& denominator,
                                                          long n, std::size_t max_nodes, MonomialWriter& writer) {
  // The size of the result is told before it is written: from the exponents alone for
  // distinct products, from the collected products for others, at each step for a power
  // formed step by step.
  const bool distinct = products_are_distinct(terms);
  const bool each_product_once = product_count(terms.size(), n) <= max_nodes;
  if (distinct && (!each_product_once || distinct_products_exceed(terms, n, max_nodes, writer))) {
    return MultinomialRefusal::TooLarge;
  }
  Formed<Number> formed = each_product_once ? collect_products(terms, n) : multiply_by_steps(terms, n, max_nodes, writer);
  if (const Unformed* unformed = std::get_if<Unformed>(&formed)) {
    if (*unformed == Unformed::OversizedNumber) return SymExpr::oversized_number();
    return MultinomialRefusal::TooLarge;
  }
  const RowSum<Number>& power = std::get<RowSum<Number>>(formed);
  if (each_product_once && !distinct && writer.least_nodes(power) > max_nodes) return MultinomialRefusal::TooLarge;
  mpz_class power_denominator;
  mpz_pow_ui(power_denominator.get_mpz_t(), denominator.get_mpz_t(), static_cast<unsigned long>(n));
  std::optional<SymExpr> written = writer.write(power, power_denominator, max_nodes);
  if (!written) return MultinomialRefusal::TooLarge;
  return std::move(*written);
}

}  // namespace

std::variant<SymExpr, MultinomialRefusal> multinomial_power(const SymExpr& sum, long n, std::size_t max_nodes) {
  if (n < 1 || n > max_expanded_power) zelq::stop_thread(text::power_not_expanded);
  MonomialSpace space;
  if (!space.read(sum) || !space.scale()) return MultinomialRefusal::Repeat;
  MonomialWriter writer(space);
  const std::optional<WholeOperand> whole = space.whole_operand(0);
  if (whole && whole_form_refuses_alike({{*whole, static_cast<std::uint64_t>(n)}})) {
    return power_of_terms(whole->rows, whole->denominator, n, max_nodes, writer);
  }
  return power_of_terms(space.operand(0), mpz_class(1), n, max_nodes, writer);
}

}  // namespace sym
