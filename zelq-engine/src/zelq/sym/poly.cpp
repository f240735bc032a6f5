#include "zelq/sym/poly.hpp"

#include <algorithm>

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"
#include "zelq/sym/print.hpp"

namespace pysym {
namespace {

// Reading an expression as a polynomial multiplies out powers up to this exponent.
constexpr long max_read_power = 512;

void drop_trailing_zeros(Coefficients& coefficients) {
  while (!coefficients.empty() && coefficients.back().is_zero()) coefficients.pop_back();
}

bool is_number_zero(const sym::SymExpr& expr) { return expr.is_number() && expr.as_number().is_zero(); }

// Entry-wise sum of two coefficient-expression lists.
CoefficientExprs coeff_list_add(CoefficientExprs a, const CoefficientExprs& b) {
  if (a.size() < b.size()) a.resize(b.size(), sym::SymExpr::integer(0));
  for (std::size_t k = 0; k < b.size(); ++k) {
    if (!is_number_zero(b[k])) a[k] = sym::make_add({std::move(a[k]), b[k]});
  }
  return a;
}

// The exponent of a power as a count of multiplications: an integer from 0 to 512.
std::optional<long> read_power_count(const sym::SymExpr& exponent) {
  if (!exponent.is_number() || !exponent.as_number().is_integer()) return std::nullopt;
  const mpz_class& n = exponent.as_number().numerator();
  if (n < 0 || n > max_read_power) return std::nullopt;
  return n.get_si();
}

std::optional<CoefficientExprs> coefficients_in(const sym::SymExpr& expr, std::string_view generator) {
  if (!has_symbol(expr, generator)) return CoefficientExprs{expr};
  switch (expr.kind()) {
    case sym::ExprKind::Symbol: return CoefficientExprs{sym::SymExpr::integer(0), sym::SymExpr::integer(1)};
    case sym::ExprKind::Add: {
      CoefficientExprs sum{sym::SymExpr::integer(0)};
      for (const sym::SymExpr& term : *expr.as_add().terms) {
        std::optional<CoefficientExprs> part = coefficients_in(term, generator);
        if (!part) return std::nullopt;
        sum = coeff_list_add(std::move(sum), *part);
      }
      return sum;
    }
    case sym::ExprKind::Mul: {
      CoefficientExprs product{sym::SymExpr::integer(1)};
      for (const sym::SymExpr& factor : *expr.as_mul().factors) {
        std::optional<CoefficientExprs> part = coefficients_in(factor, generator);
        if (!part) return std::nullopt;
        product = coeff_list_mul(product, *part);
      }
      return product;
    }
    case sym::ExprKind::Pow: {
      std::optional<long> count = read_power_count(*expr.as_pow().exponent);
      if (!count) return std::nullopt;
      std::optional<CoefficientExprs> base = coefficients_in(*expr.as_pow().base, generator);
      if (!base) return std::nullopt;
      CoefficientExprs power{sym::SymExpr::integer(1)};
      for (long i = 0; i < *count; ++i) power = coeff_list_mul(power, *base);
      return power;
    }
    default: return std::nullopt;  // a function of the generator
  }
}

}  // namespace

Poly poly_from_coeffs(Coefficients coefficients, sym::Shared<std::string> generator) {
  drop_trailing_zeros(coefficients);
  return Poly{std::move(coefficients), std::move(generator), std::nullopt};
}

Poly poly_add(const Poly& a, const Coefficients& b) {
  Coefficients sum(std::max(a.coefficients.size(), b.size()));
  for (std::size_t k = 0; k < sum.size(); ++k) {
    if (k < a.coefficients.size()) sum[k] = a.coefficients[k];
    if (k < b.size()) sum[k] = sum[k] + b[k];
  }
  return poly_from_coeffs(std::move(sum), a.generator);
}

Poly poly_neg(const Poly& p) {
  Poly negated{{}, p.generator, std::nullopt};
  for (const py::Rational& c : p.coefficients) negated.coefficients.push_back(-c);
  if (p.symbolic_coefficients) {
    CoefficientExprs exprs;
    for (const sym::SymExpr& c : **p.symbolic_coefficients) exprs.push_back(sym::neg(c));
    negated.symbolic_coefficients.emplace(std::move(exprs));
  }
  return negated;
}

Poly poly_mul(const Poly& a, const Coefficients& b) {
  if (a.coefficients.empty() || b.empty()) return poly_from_coeffs({}, a.generator);
  Coefficients product(a.coefficients.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.coefficients.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) product[i + j] = product[i + j] + a.coefficients[i] * b[j];
  }
  return poly_from_coeffs(std::move(product), a.generator);
}

Poly poly_pow(const Poly& p, std::uint32_t n) {
  Poly power = poly_from_coeffs({py::Rational::from_i64(1)}, p.generator);
  for (std::uint32_t i = 0; i < n; ++i) power = poly_mul(power, p.coefficients);
  return power;
}

Poly poly_diff(const Poly& p) {
  Coefficients derivative;
  for (std::size_t k = 1; k < p.coefficients.size(); ++k) {
    derivative.push_back(py::Rational::from_i64(static_cast<std::int64_t>(k)) * p.coefficients[k]);
  }
  return poly_from_coeffs(std::move(derivative), p.generator);
}

Poly poly_monic(const Poly& p) {
  if (p.coefficients.empty()) return p;
  const py::Rational inverse = p.coefficients.back().reciprocal();
  Coefficients scaled;
  for (const py::Rational& c : p.coefficients) scaled.push_back(c * inverse);
  return poly_from_coeffs(std::move(scaled), p.generator);
}

py::Rational poly_eval_rational(const Coefficients& coefficients, const py::Rational& x) {
  py::Rational value;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) value = value * x + *c;
  return value;
}

bool has_symbol(const sym::SymExpr& expr, std::string_view name) {
  std::vector<sym::Shared<std::string>> names;
  sym::collect_symbols(expr, names);
  return std::any_of(names.begin(), names.end(), [name](const auto& n) { return *n == name; });
}

std::optional<CoefficientExprs> poly_coeff_exprs(const sym::SymExpr& expr, std::string_view generator) {
  // The reading recurses once per level of the expression.
  if (expr.depth() > sym::max_depth) return std::nullopt;
  return coefficients_in(expr, generator);
}

CoefficientExprs coeff_list_mul(const CoefficientExprs& a, const CoefficientExprs& b) {
  CoefficientExprs product(a.size() + b.size() - 1, sym::SymExpr::integer(0));
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (is_number_zero(a[i])) continue;  // a zero product leaves the entry as it is
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (is_number_zero(b[j])) continue;
      product[i + j] = sym::make_add({std::move(product[i + j]), sym::mul2(a[i], b[j])});
    }
  }
  return product;
}

std::variant<Poly, PolyRefusal> expr_to_poly(const sym::SymExpr& expr, const sym::Shared<std::string>& generator) {
  std::optional<CoefficientExprs> exprs = poly_coeff_exprs(expr, *generator);
  if (!exprs) return PolyRefusal::NotPolynomial;
  Coefficients coefficients;
  for (const sym::SymExpr& c : *exprs) {
    if (!c.is_number()) return PolyRefusal::IrrationalCoefficient;
    coefficients.push_back(c.as_number());
  }
  return poly_from_coeffs(std::move(coefficients), generator);
}

sym::SymExpr poly_to_expr(const Poly& poly) {
  const sym::SymExpr generator(sym::Symbol{poly.generator});
  std::vector<sym::SymExpr> terms;
  auto add_term = [&](sym::SymExpr coefficient, std::size_t k) {
    if (is_number_zero(coefficient)) return;
    terms.push_back(sym::mul2(std::move(coefficient),
                              sym::pow(generator, sym::SymExpr::integer(static_cast<std::int64_t>(k)))));
  };
  if (poly.symbolic_coefficients) {
    const CoefficientExprs& coefficients = **poly.symbolic_coefficients;
    for (std::size_t k = 0; k < coefficients.size(); ++k) add_term(coefficients[k], k);
  } else {
    for (std::size_t k = 0; k < poly.coefficients.size(); ++k) add_term(sym::SymExpr::number(poly.coefficients[k]), k);
  }
  return sym::make_add(std::move(terms));
}

std::string poly_text(const Poly& poly) { return sym::expr_to_string(poly_to_expr(poly)); }

}  // namespace pysym
