#include "zelq/sym/multinomial.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/order.hpp"

// Sections: reading the sum as monomials; counting the products; forming and collecting
// them; building the canonical sum.

namespace sym {
namespace {

// The largest power multiplied out here: its binomial coefficients fit 64 bits.
constexpr long max_power = 64;

// Each base's exponents are kept as whole numbers over a denominator of the base's own.
// Within this many bits, a total over up to max_power factors fits 64 bits with room.
constexpr std::uint64_t max_exponent_bits = 40;

struct Factor {
  std::size_t base;
  std::int64_t exponent;  // over the base's denominator
};

struct Monomial {
  mpz_class coefficient;  // over the sum's common denominator
  std::vector<Factor> factors;
};

struct MonomialSum {
  std::vector<SymExpr> bases;
  std::vector<std::int64_t> exponent_denominators;  // one per base
  mpz_class denominator;                            // of every coefficient
  std::vector<Monomial> terms;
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

std::uint64_t bit_length(const mpz_class& n) { return mpz_sizeinbase(n.get_mpz_t(), 2); }

struct RationalFactor {
  std::size_t base;
  py::Rational exponent;
};

struct RationalMonomial {
  py::Rational coefficient;
  std::vector<RationalFactor> factors;
};

// The factors of a term's rest: a product's own, none for 1, else the rest alone.
std::vector<SymExpr> factors_of(const SymExpr& rest) {
  if (rest.is(ExprKind::Mul)) return *rest.as_mul().factors;
  if (is_one(rest)) return {};
  return {rest};
}

// The terms with their bases numbered in order of appearance; none when a factor is not
// a rational power of a monomial base.
std::optional<std::vector<RationalMonomial>> read_terms(const SymExpr& sum, std::vector<SymExpr>& bases) {
  std::map<SymExpr, std::size_t, ExprLess> numbers;
  std::vector<RationalMonomial> terms;
  for (const SymExpr& term : *sum.as_add().terms) {
    auto [coefficient, rest] = split_coeff(term);
    RationalMonomial monomial{std::move(coefficient), {}};
    for (const SymExpr& factor : factors_of(rest)) {
      const bool power = factor.is(ExprKind::Pow);
      const SymExpr& base = power ? *factor.as_pow().base : factor;
      if (!is_monomial_base(base) || (power && !factor.as_pow().exponent->is_number())) return std::nullopt;
      const auto [entry, added] = numbers.try_emplace(base, bases.size());
      if (added) bases.push_back(base);
      monomial.factors.push_back(
          {entry->second, power ? factor.as_pow().exponent->as_number() : py::Rational::from_i64(1)});
    }
    terms.push_back(std::move(monomial));
  }
  return terms;
}

// Each base's exponents over their least common denominator; none when a denominator or
// a scaled exponent exceeds max_exponent_bits.
std::optional<MonomialSum> scale_exponents(std::vector<SymExpr> bases, const std::vector<RationalMonomial>& terms) {
  std::vector<mpz_class> denominators(bases.size(), 1);
  for (const RationalMonomial& term : terms) {
    for (const RationalFactor& factor : term.factors) {
      mpz_class& d = denominators[factor.base];
      mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), factor.exponent.denominator().get_mpz_t());
      if (bit_length(d) > max_exponent_bits) return std::nullopt;
    }
  }
  MonomialSum sum{std::move(bases), {}, 1, {}};
  for (const mpz_class& d : denominators) sum.exponent_denominators.push_back(d.get_si());
  for (const RationalMonomial& term : terms) {
    Monomial monomial;
    for (const RationalFactor& factor : term.factors) {
      const mpz_class scaled =
          factor.exponent.numerator() * (denominators[factor.base] / factor.exponent.denominator());
      if (bit_length(scaled) > max_exponent_bits) return std::nullopt;
      monomial.factors.push_back({factor.base, scaled.get_si()});
    }
    sum.terms.push_back(std::move(monomial));
  }
  return sum;
}

// Coefficients as whole numbers over their least common denominator, so that forming a
// product costs integer multiplications only.
void scale_coefficients(MonomialSum& sum, const std::vector<RationalMonomial>& terms) {
  for (const RationalMonomial& term : terms) {
    mpz_lcm(sum.denominator.get_mpz_t(), sum.denominator.get_mpz_t(), term.coefficient.denominator().get_mpz_t());
  }
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const py::Rational& c = terms[i].coefficient;
    sum.terms[i].coefficient = c.numerator() * (sum.denominator / c.denominator());
  }
}

std::optional<MonomialSum> read_monomial_sum(const SymExpr& sum) {
  std::vector<SymExpr> bases;
  std::optional<std::vector<RationalMonomial>> terms = read_terms(sum, bases);
  if (!terms) return std::nullopt;
  std::optional<MonomialSum> scaled = scale_exponents(std::move(bases), *terms);
  if (!scaled) return std::nullopt;
  scale_coefficients(*scaled, *terms);
  return scaled;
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
    for (const Factor& factor : term.factors) ++holders[factor.base];
  }
  std::size_t without_own_base = 0;
  for (const Monomial& term : sum.terms) {
    const bool own = std::any_of(term.factors.begin(), term.factors.end(),
                                 [&](const Factor& factor) { return holders[factor.base] == 1; });
    if (!own) ++without_own_base;
  }
  return without_own_base <= 1;
}

// ---------------------------------------------------------------------------------
// Forming and collecting the products

using Totals = std::vector<std::int64_t>;  // each base's exponent, over its denominator

struct TotalsHash {
  std::size_t operator()(const Totals& totals) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::int64_t total : totals) hash = (hash ^ static_cast<std::uint64_t>(total)) * 1099511628211ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }
};

// Monomial -> the sum of the coefficients of the products that give it.
using Collected = std::unordered_map<Totals, mpz_class, TotalsHash>;

// Room made ahead for the collected products; an unbounded count grows the map as it goes.
constexpr std::uint64_t initial_buckets = 1 << 16;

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

// The nodes of the term with these totals, as a walk counts them: the coefficient unless
// it is 1, each base with a total and a power around it unless the total is 1, and a
// product around more than one part.
std::size_t term_nodes(const MonomialSum& sum, const Totals& totals, bool unit_coefficient) {
  std::size_t parts = unit_coefficient ? 0 : 1;
  std::size_t nodes = parts;
  for (std::size_t b = 0; b < totals.size(); ++b) {
    if (totals[b] == 0) continue;
    ++parts;
    nodes += sum.bases[b].tree_size() + (totals[b] == sum.exponent_denominators[b] ? 0 : 2);
  }
  if (parts == 0) return 1;  // the number 1
  return parts == 1 ? nodes : nodes + 1;
}

// The nodes of the canonical sum of the collected products whose coefficients are not 0;
// `unit` is the coefficient 1 over their common denominator.
std::size_t result_nodes(const MonomialSum& sum, const Collected& collected, const mpz_class& unit) {
  std::size_t terms = 0, nodes = 0;
  for (const auto& [totals, coefficient] : collected) {
    if (coefficient == 0) continue;
    ++terms;
    nodes += term_nodes(sum, totals, coefficient == unit);
  }
  if (terms == 0) return 1;  // the number 0
  return terms == 1 ? nodes : nodes + 1;
}

// Each base's total in the product t1**k1 * ... * tm**km.
void product_totals(const MonomialSum& sum, const std::vector<long>& k, Totals& out) {
  std::fill(out.begin(), out.end(), 0);
  for (std::size_t i = 0; i < k.size(); ++i) {
    for (const Factor& factor : sum.terms[i].factors) out[factor.base] += k[i] * factor.exponent;
  }
}

// n!/(k1! ... km!) * a1**k1 * ... * am**km, from binomials and a table of each
// coefficient's powers.
class ProductCoefficients {
 public:
  ProductCoefficients(const MonomialSum& sum, long n) : powers_(sum.terms.size()) {
    for (std::size_t i = 0; i < sum.terms.size(); ++i) {
      const mpz_class& a = sum.terms[i].coefficient;
      if (a == 1) continue;
      powers_[i].push_back(1);
      for (long j = 1; j <= n; ++j) powers_[i].push_back(powers_[i].back() * a);
    }
  }

  // The multinomial coefficient as the product of C(k1 + ... + ki, ki) over i.
  void of(const std::vector<long>& k, mpz_class& out) const {
    out = 1;
    long placed = 0;
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (k[i] == 0) continue;
      placed += k[i];
      mpz_mul_ui(out.get_mpz_t(), out.get_mpz_t(), binomials_[placed][k[i]]);
      if (!powers_[i].empty()) out *= powers_[i][k[i]];
    }
  }

 private:
  const std::array<BinomialRow, max_power + 1>& binomials_ = binomials();
  std::vector<std::vector<mpz_class>> powers_;  // a_i**j for j = 0 ... n; empty for a_i = 1
};

// Whether the result of distinct products surely exceeds max_nodes nodes: each product
// is then a term of its own, and its nodes without the coefficient are known from the
// exponents alone, before any coefficient is formed.
bool distinct_products_exceed(const MonomialSum& sum, long n, std::size_t max_nodes) {
  std::vector<long> k(sum.terms.size(), 0);
  k.front() = n;
  Totals totals(sum.bases.size());
  std::size_t nodes = 1;  // the sum
  do {
    product_totals(sum, k, totals);
    nodes += term_nodes(sum, totals, true);
    if (nodes > max_nodes) return true;
  } while (next_composition(k));
  return false;
}

// Every product, collected by its monomial.
Collected collect_products(const MonomialSum& sum, long n, std::uint64_t count) {
  const ProductCoefficients coefficients(sum, n);
  Collected collected;
  collected.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, initial_buckets)));
  std::vector<long> k(sum.terms.size(), 0);
  k.front() = n;
  Totals totals(sum.bases.size());
  mpz_class coefficient;
  do {
    product_totals(sum, k, totals);
    coefficients.of(k, coefficient);
    collected[totals] += coefficient;
  } while (next_composition(k));
  return collected;
}

// The power as n successive products with the sum in the same form, for sums whose
// products coincide so much that forming each of them would cost far more than the
// result: each partial product's monomials are collected before the next step. None
// once a partial product, in canonical form, would exceed max_nodes nodes.
std::optional<Collected> collect_by_steps(const MonomialSum& sum, long n, std::size_t max_nodes) {
  Collected product{{Totals(sum.bases.size(), 0), mpz_class(1)}};
  mpz_class unit = 1;  // the coefficient 1 over the partial product's denominator
  Totals totals(sum.bases.size());
  for (long step = 1; step <= n; ++step) {
    Collected next;
    next.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(product.size() * sum.terms.size(), initial_buckets)));
    for (const auto& [held, coefficient] : product) {
      for (const Monomial& term : sum.terms) {
        totals = held;
        for (const Factor& factor : term.factors) totals[factor.base] += factor.exponent;
        mpz_class& entry = next[totals];
        mpz_addmul(entry.get_mpz_t(), coefficient.get_mpz_t(), term.coefficient.get_mpz_t());
      }
    }
    std::erase_if(next, [](const auto& entry) { return entry.second == 0; });
    unit *= sum.denominator;
    if (result_nodes(sum, next, unit) > max_nodes) return std::nullopt;
    product = std::move(next);
  }
  return product;
}

// ---------------------------------------------------------------------------------
// Building the canonical sum

// Each base's factor for a total, made once and shared by every term that has it.
class FactorCache {
 public:
  explicit FactorCache(const MonomialSum& sum) : sum_(sum) {}

  const SymExpr& factor(std::size_t base, std::int64_t total) {
    auto found = made_.find({base, total});
    if (found == made_.end()) found = made_.emplace(std::pair{base, total}, make(base, total)).first;
    return found->second;
  }

 private:
  SymExpr make(std::size_t base, std::int64_t total) const {
    const std::int64_t denominator = sum_.exponent_denominators[base];
    if (total == denominator) return sum_.bases[base];
    const py::Rational exponent = py::Rational::from_parts(mpz_class(static_cast<long>(total)),
                                                           mpz_class(static_cast<long>(denominator)));
    return pow_node(sum_.bases[base], SymExpr::number(exponent));
  }

  const MonomialSum& sum_;
  std::map<std::pair<std::size_t, std::int64_t>, SymExpr> made_;
};

// The term as make_mul and make_add leave it: the coefficient first unless it is 1, then
// the factors in expression order; a lone part stands for itself.
SymExpr build_term(const Totals& totals, py::Rational coefficient, bool unit_coefficient, FactorCache& cache) {
  std::vector<SymExpr> factors;
  for (std::size_t b = 0; b < totals.size(); ++b) {
    if (totals[b] != 0) factors.push_back(cache.factor(b, totals[b]));
  }
  if (factors.empty()) return SymExpr::number(std::move(coefficient));
  sort_exprs(factors);
  if (unit_coefficient && factors.size() == 1) return std::move(factors.front());
  if (!unit_coefficient) factors.insert(factors.begin(), SymExpr::number(std::move(coefficient)));
  return mul_node(std::move(factors));
}

SymExpr build_sum(const MonomialSum& sum, const Collected& collected, const mpz_class& unit) {
  FactorCache cache(sum);
  std::vector<SymExpr> terms;
  terms.reserve(collected.size());
  for (const auto& [totals, coefficient] : collected) {
    if (coefficient == 0) continue;
    terms.push_back(build_term(totals, py::Rational::from_parts(coefficient, unit), coefficient == unit, cache));
  }
  if (terms.empty()) return SymExpr::integer(0);
  if (terms.size() == 1) return std::move(terms.front());
  sort_exprs(terms);
  return add_node(std::move(terms));
}

}  // namespace

std::variant<SymExpr, MultinomialRefusal> multinomial_power(const SymExpr& sum, long n, std::size_t max_nodes) {
  if (n < 1 || n > max_power) return MultinomialRefusal::Unfit;
  std::optional<MonomialSum> monomials = read_monomial_sum(sum);
  if (!monomials) return MultinomialRefusal::Unfit;
  mpz_class unit;  // the coefficient 1 over the common denominator of the products
  mpz_pow_ui(unit.get_mpz_t(), monomials->denominator.get_mpz_t(), static_cast<unsigned long>(n));
  const std::uint64_t count = product_count(monomials->terms.size(), n);
  const bool distinct = products_are_distinct(*monomials);
  if (count > max_nodes) {
    // Distinct products are the result's terms, each at least one node.
    if (distinct) return MultinomialRefusal::TooLarge;
    std::optional<Collected> collected = collect_by_steps(*monomials, n, max_nodes);
    if (!collected) return MultinomialRefusal::TooLarge;
    return build_sum(*monomials, *collected, unit);
  }
  if (distinct && distinct_products_exceed(*monomials, n, max_nodes)) return MultinomialRefusal::TooLarge;
  const Collected collected = collect_products(*monomials, n, count);
  if (result_nodes(*monomials, collected, unit) > max_nodes) return MultinomialRefusal::TooLarge;
  return build_sum(*monomials, collected, unit);
}

}  // namespace sym
