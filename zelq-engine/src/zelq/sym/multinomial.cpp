#include "zelq/sym/multinomial.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zelq/runtime/arith.hpp"
#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/order.hpp"

// Sections: reading the sum as monomials; counting the products; forming them; the
// steps of repeated multiplication run on the exponents alone.

namespace sym {
namespace {

// The largest power multiplied out here: its binomial coefficients fit 64 bits.
constexpr long max_power = 64;

struct BasePower {
  std::size_t base;                      // the sum's bases, numbered in order of appearance
  std::optional<py::Rational> exponent;  // none for the argument of an exp that is no number
};

// A term of the sum read as the powers of its bases; its coefficient stays in the term.
using Monomial = std::vector<BasePower>;

struct MonomialSum {
  std::vector<SymExpr> bases;
  std::vector<Monomial> terms;  // in the sum's order
};

// ---------------------------------------------------------------------------------
// Reading the sum as monomials

// The bases whose powers pow leaves plain for every rational exponent but 0 and 1, and
// whose powers make_mul joins by adding exponents. Not so the others: exp(a)**k becomes
// exp(k*a) and joins E; Abs(a)**(2k) becomes a**(2k); a number's roots fold into the
// coefficient; powers of sums, products and powers are raised again.
bool is_monomial_base(const SymExpr& base) {
  switch (base.kind()) {
    case ExprKind::Symbol:
    case ExprKind::Pi: return true;
    case ExprKind::Func: return base.as_func().kind != FuncKind::Exp && base.as_func().kind != FuncKind::Abs;
    default: return false;
  }
}

// The factors of a term's rest: a product's own, none for 1, else the rest alone.
std::vector<SymExpr> factors_of(const SymExpr& rest) {
  if (rest.is(ExprKind::Mul)) return *rest.as_mul().factors;
  if (is_one(rest)) return {};
  return {rest};
}

bool holds_log(const SymExpr& expr) {
  return visit_nodes(expr, [](const SymExpr& node) { return node.is(ExprKind::Func) && node.as_func().kind == FuncKind::Log; });
}

// A factor as a power of a base for which grouping does not matter, or none. Besides
// rational powers of monomial bases, E and exp(a) are powers of E: make_mul joins them
// by adding exponents, and a sum of exponents simplifies only when it is 0, 1 or a
// logarithm, the first two as if E were a monomial base; exponents without logarithms
// never sum to one.
struct ReadFactor {
  SymExpr base;
  std::optional<py::Rational> exponent;
};

std::optional<ReadFactor> read_factor(const SymExpr& factor) {
  if (factor.is(ExprKind::E)) return ReadFactor{factor, py::Rational::from_i64(1)};
  if (factor.is(ExprKind::Func) && factor.as_func().kind == FuncKind::Exp) {
    const SymExpr& argument = *factor.as_func().argument;
    if (holds_log(argument)) return std::nullopt;
    if (argument.is_number()) return ReadFactor{SymExpr::e(), argument.as_number()};
    return ReadFactor{SymExpr::e(), std::nullopt};
  }
  const bool power = factor.is(ExprKind::Pow);
  const SymExpr& base = power ? *factor.as_pow().base : factor;
  if (!is_monomial_base(base) || (power && !factor.as_pow().exponent->is_number())) return std::nullopt;
  return ReadFactor{base, power ? factor.as_pow().exponent->as_number() : py::Rational::from_i64(1)};
}

// None when a factor of a term is not such a power.
std::optional<MonomialSum> read_monomials(const SymExpr& sum) {
  MonomialSum read;
  std::map<SymExpr, std::size_t, ExprLess> numbers;
  for (const SymExpr& term : *sum.as_add().terms) {
    Monomial monomial;
    for (const SymExpr& factor : factors_of(split_coeff(term).second)) {
      std::optional<ReadFactor> power = read_factor(factor);
      if (!power) return std::nullopt;
      const auto [entry, added] = numbers.try_emplace(power->base, read.bases.size());
      if (added) read.bases.push_back(power->base);
      monomial.push_back({entry->second, std::move(power->exponent)});
    }
    read.terms.push_back(std::move(monomial));
  }
  return read;
}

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
// one has a base that no other term has: two ways with equal totals for every base then
// take each such term equally often, and so the remaining term too.
bool products_are_distinct(const MonomialSum& sum) {
  std::vector<std::size_t> holders(sum.bases.size(), 0);
  for (const Monomial& term : sum.terms) {
    for (const BasePower& power : term) ++holders[power.base];
  }
  const auto without_own_base = std::count_if(sum.terms.begin(), sum.terms.end(), [&](const Monomial& term) {
    return std::none_of(term.begin(), term.end(), [&](const BasePower& power) { return holders[power.base] == 1; });
  });
  return without_own_base <= 1;
}

// ---------------------------------------------------------------------------------
// Forming the products

using BinomialRow = std::array<std::uint64_t, max_power + 1>;

const std::array<BinomialRow, max_power + 1>& binomials() {
  static const std::array<BinomialRow, max_power + 1> rows = [] {
    std::array<BinomialRow, max_power + 1> pascal{};
    for (std::size_t r = 0; r <= max_power; ++r) {
      pascal[r][0] = 1;
      for (std::size_t k = 1; k <= r; ++k) pascal[r][k] = pascal[r - 1][k - 1] + (k < r ? pascal[r - 1][k] : 0);
    }
    return pascal;
  }();
  return rows;
}

// n!/(k1! ... km!) as the product of C(k1 + ... + ki, ki) over i.
SymExpr multinomial_coefficient(const std::vector<long>& k) {
  mpz_class product = 1;
  long placed = 0;
  for (const long ki : k) {
    if (ki == 0) continue;
    placed += ki;
    mpz_mul_ui(product.get_mpz_t(), product.get_mpz_t(), binomials()[placed][ki]);
  }
  return SymExpr::number(py::Rational::from_integer(product));
}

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

// Every product, each through make_mul from the terms' powers, made once per term and
// power, as repeated multiplication makes them (so that a coefficient past the integer
// limit is refused alike); make_add collects them. Products that never coincide are the
// result's terms, so their nodes are counted as they come and none is given once they
// pass max_nodes.
std::optional<SymExpr> form_products(const SymExpr& sum, long n, bool distinct, std::size_t max_nodes) {
  const std::vector<SymExpr>& terms = *sum.as_add().terms;
  std::vector<std::vector<SymExpr>> powers(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    powers[i].push_back(SymExpr::integer(1));
    for (long k = 1; k <= n; ++k) powers[i].push_back(mul2(powers[i].back(), terms[i]));
  }
  std::vector<long> k(terms.size(), 0);
  k.front() = n;
  std::vector<SymExpr> products;
  std::size_t nodes = 1;  // the sum
  do {
    std::vector<SymExpr> factors{multinomial_coefficient(k)};
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (k[i] != 0) factors.push_back(powers[i][k[i]]);
    }
    products.push_back(make_mul(std::move(factors)));
    nodes += products.back().tree_size();
    if (distinct && nodes > max_nodes) return std::nullopt;
  } while (next_composition(k));
  return make_add(std::move(products));
}

// ---------------------------------------------------------------------------------
// The steps of repeated multiplication run on the exponents alone

// Each base's exponents as whole numbers over a denominator of the base's own. Within
// this many bits, a total over up to max_power factors fits 64 bits with room.
constexpr std::uint64_t max_exponent_bits = 40;

using Totals = std::vector<std::int64_t>;  // one per base

struct TotalsHash {
  std::size_t operator()(const Totals& totals) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::int64_t total : totals) hash = (hash ^ static_cast<std::uint64_t>(total)) * 1099511628211ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }
};

// Each term's exponents as whole numbers, each base's over the least common denominator
// of its exponents; none when an exponent is not a number, or when a denominator or an
// exponent needs more than max_exponent_bits.
std::optional<std::vector<Totals>> whole_exponents(const MonomialSum& sum) {
  std::vector<mpz_class> denominators(sum.bases.size(), 1);
  for (const Monomial& term : sum.terms) {
    for (const BasePower& power : term) {
      if (!power.exponent) return std::nullopt;
      mpz_class& d = denominators[power.base];
      mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), power.exponent->denominator().get_mpz_t());
      if (py::bit_length(d) > max_exponent_bits) return std::nullopt;
    }
  }
  std::vector<Totals> exponents;
  for (const Monomial& term : sum.terms) {
    Totals whole(sum.bases.size(), 0);
    for (const BasePower& power : term) {
      const py::Rational& exponent = *power.exponent;
      const mpz_class scaled = exponent.numerator() * (denominators[power.base] / exponent.denominator());
      if (py::bit_length(scaled) > max_exponent_bits) return std::nullopt;
      whole[power.base] += scaled.get_si();
    }
    exponents.push_back(std::move(whole));
  }
  return exponents;
}

// A product with these totals holds each base it has at least once, and is at least one
// node.
std::size_t least_nodes(const Totals& totals) {
  const auto bases = std::count_if(totals.begin(), totals.end(), [](std::int64_t total) { return total != 0; });
  return std::max<std::size_t>(1, static_cast<std::size_t>(bases));
}

// Whether repeated multiplication would stay within max_nodes at every step, as far as
// the exponents tell: each step pairs every monomial met so far with every term, and is
// refused when those pairs outnumber max_nodes, or when the distinct monomials it gives
// hold more than max_nodes nodes at least. Coefficients are left out, so monomials whose
// coefficients cancel still count: the estimate is a little larger than the truth there.
bool steps_stay_within(const std::vector<Totals>& exponents, long n, std::size_t max_nodes) {
  std::unordered_set<Totals, TotalsHash> met{Totals(exponents.front().size(), 0)};
  Totals total;
  for (long step = 1; step <= n; ++step) {
    if (met.size() * exponents.size() > max_nodes) return false;
    std::unordered_set<Totals, TotalsHash> next;
    std::size_t nodes = 1;  // the sum
    for (const Totals& held : met) {
      for (const Totals& term : exponents) {
        total = held;
        for (std::size_t b = 0; b < total.size(); ++b) total[b] += term[b];
        if (next.insert(total).second) nodes += least_nodes(total);
      }
    }
    if (nodes > max_nodes) return false;
    met = std::move(next);
  }
  return true;
}

}  // namespace

std::variant<SymExpr, MultinomialRefusal> multinomial_power(const SymExpr& sum, long n, std::size_t max_nodes) {
  if (n < 1 || n > max_power) return MultinomialRefusal::Repeat;
  std::optional<MonomialSum> monomials = read_monomials(sum);
  if (!monomials) return MultinomialRefusal::Repeat;
  const bool distinct = products_are_distinct(*monomials);
  if (product_count(monomials->terms.size(), n) > max_nodes) {
    // Distinct products are the result's terms, each at least one node.
    if (distinct) return MultinomialRefusal::TooLarge;
    const std::optional<std::vector<Totals>> exponents = whole_exponents(*monomials);
    if (exponents && !steps_stay_within(*exponents, n, max_nodes)) return MultinomialRefusal::TooLarge;
    return MultinomialRefusal::Repeat;
  }
  std::optional<SymExpr> power = form_products(sum, n, distinct, max_nodes);
  if (!power || power->tree_size() > max_nodes) return MultinomialRefusal::TooLarge;
  return std::move(*power);
}

}  // namespace sym
