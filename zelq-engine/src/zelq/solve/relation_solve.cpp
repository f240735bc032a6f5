// Solving a relation for its target from the closed forms prepared with the model: for
// each branch, the expression that evaluates most accurately here, a refinement on the
// relation's residual, the sign rule and a final residual check; then the one admissible
// value, or the reason there is none.
//
//   1. Relative residual
//   2. One form: the chosen expression, zeros and underflow, refinement, acceptance
//   3. solve_for: given values, every form, the verdict

#include <cmath>
#include <limits>
#include <utility>

#include "zelq/model/expr_eval.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/solve/messages.hpp"
#include "zelq/solve/relation.hpp"

namespace engine {

namespace {

using expr::Complex;
using expr::ErrValue;
using expr::ExprNode;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double smallest_normal = 2.2250738585072014e-308;  // 2^-1022
// Beyond these decimal exponents a value is out of double range.
constexpr double lowest_decade = -307;
constexpr double highest_decade = 307;
// An imaginary part this small beside the real part (or beside 1) counts as rounding.
constexpr double imaginary_tolerance = 1e-9;
// Two values this close, relative to the larger of the first and 1, are one root.
constexpr double duplicate_tolerance = 1e-6;
// Newton steps on the residual: at most this many, each moving x by at most
// largest_step × max(|x|, tiny), with derivative steps of derivative_step × max(|x|, tiny).
constexpr int refinement_rounds = 6;
constexpr double largest_step = 1e-3;
constexpr double derivative_step = 1e-7;
constexpr double tiny = 1e-300;

double modulus(double re, double im) { return expr::hypot(re, im); }
bool is_finite(double re, double im) { return std::isfinite(re) && std::isfinite(im); }

bool breaks(pack::SignRule rule, double x) {
  switch (rule) {
    case pack::SignRule::Nonnegative: return x < 0;
    case pack::SignRule::Positive: return x <= 0;  // NaN breaks neither
    case pack::SignRule::None: break;
  }
  return false;
}

std::optional<Complex> finite_value(const ExprNode& node, const Values& values) {
  const expr::Result<Complex> z = expr::eval_complex(node, values);
  if (!z.ok() || !is_finite(z.value().re, z.value().im)) return std::nullopt;
  return z.value();
}

}  // namespace

// ---------------------------------------------------------------------------------
// 1. Relative residual

std::optional<RelativeResidual> relative_residual(const pack::Relation& relation, const Values& values) {
  double sum_re = 0.0, sum_im = 0.0, moduli = 0.0, bounds = 0.0;
  for (const ExprNode& term : relation.residual_terms) {
    const expr::Result<ErrValue> v = expr::eval(term, values);
    if (!v.ok() || !is_finite(v.value().re, v.value().im)) return std::nullopt;
    sum_re = sum_re + v.value().re;
    sum_im = sum_im + v.value().im;
    moduli = moduli + modulus(v.value().re, v.value().im);
    bounds = bounds + v.value().err;
  }
  // Bounded terms only widen the scale against which the residual is measured.
  double bounded_moduli = 0.0;
  for (const ExprNode& term : relation.residual_bounded) {
    const std::optional<Complex> z = finite_value(term, values);
    if (!z) return std::nullopt;
    bounded_moduli = bounded_moduli + modulus(z->re, z->im);
  }
  const double scale = bounded_moduli > moduli ? bounded_moduli : moduli;  // a NaN second sum is passed over
  if (!(scale > 0)) return RelativeResidual{0.0, 0.0};
  return RelativeResidual{modulus(sum_re, sum_im) / scale, bounds / scale};
}

// ---------------------------------------------------------------------------------
// 2. One form

namespace {

// What the forms found, in form order; only the candidates count when there are any.
struct Findings {
  std::vector<SolvedValue> candidates;
  std::vector<double> inadmissible;
  std::optional<double> out_of_range;                           // magnitude
  std::optional<std::pair<double, double>> wrong_sign_out_of_range;  // sign, magnitude
  bool unreliable = false;
};

// One solve's fixed data and its findings.
struct FormSolver {
  const pack::Relation& relation;
  std::string_view target;
  const Values& values;
  pack::SignRule rule;
  Findings found;
};

struct Chosen {
  const ExprNode* node = nullptr;
  Complex z;
};

// The first finite value among the form, its alternative and its variants.
std::optional<Chosen> first_finite(const pack::RelationForm& form, const Values& values, Complex z) {
  if (is_finite(z.re, z.im)) return Chosen{&form.form, z};
  if (form.alt) {
    if (const auto alt = finite_value(*form.alt, values)) return Chosen{&*form.alt, *alt};
  }
  for (const ExprNode& variant : form.variants) {
    if (const auto value = finite_value(variant, values)) return Chosen{&variant, *value};
  }
  return std::nullopt;
}

// A variant with a smaller relative error bound replaces the chosen expression.
void prefer_accurate(const pack::RelationForm& form, const Values& values, Chosen& chosen) {
  for (const ExprNode& variant : form.variants) {
    const expr::Result<ErrValue> v = expr::eval(variant, values);
    const expr::Result<ErrValue> c = expr::eval(*chosen.node, values);
    if (!v.ok() || !c.ok()) continue;
    const double chosen_modulus = modulus(chosen.z.re, chosen.z.im);
    const double chosen_error = chosen_modulus > 0 ? c.value().err / chosen_modulus : infinity;
    const ErrValue& e = v.value();
    if (!is_finite(e.re, e.im)) continue;
    const double variant_modulus = modulus(e.re, e.im);
    if (!(variant_modulus > 0)) continue;
    if (chosen_error > e.err / variant_modulus) chosen = {&variant, {e.re, e.im}};
  }
}

// An unreliable choice gives way to the first reliable variant with a finite value.
void prefer_reliable(const pack::RelationForm& form, const Values& values, Chosen& chosen) {
  if (expr::is_reliable(*chosen.node, values)) return;
  for (const ExprNode& variant : form.variants) {
    if (!expr::is_reliable(variant, values)) continue;
    if (const auto z = finite_value(variant, values)) {
      chosen = {&variant, *z};
      return;
    }
  }
}

const ExprNode* first_reliable(const pack::RelationForm& form, const Values& values) {
  if (expr::is_reliable(form.form, values)) return &form.form;
  for (const ExprNode& variant : form.variants) {
    if (expr::is_reliable(variant, values)) return &variant;
  }
  return nullptr;
}

std::optional<double> below_range(const ExprNode& node, const Values& values) {
  const std::optional<double> m = expr::log10_magnitude(node, values);
  if (m && *m < lowest_decade) return m;
  return std::nullopt;
}

// An exact zero may stand for a value too small for doubles, or for a cancellation in a
// log1p. Returns true when the zero is settled by a flag, so the form is done.
bool zero_settled(FormSolver& solver, const pack::RelationForm& form, const Chosen& chosen) {
  const bool positive = solver.rule == pack::SignRule::Positive;
  if (!expr::is_reliable(*chosen.node, solver.values) && expr::has_log1p(*chosen.node)) {
    const ExprNode* reliable = first_reliable(form, solver.values);
    if (reliable == nullptr) {
      solver.found.unreliable = true;
      return true;
    }
    if (positive) {
      if (const auto m = below_range(*reliable, solver.values)) {
        solver.found.out_of_range = *m;
      } else {
        solver.found.unreliable = true;
      }
      return true;
    }
  }
  if (positive) {
    if (const auto m = below_range(*chosen.node, solver.values)) {
      solver.found.out_of_range = *m;
      return true;
    }
  }
  return false;
}

// A form without a finite value: beyond double range when a reliable expression of it
// says so, with the sign deciding whether that would be admissible.
void record_no_finite_value(FormSolver& solver, const pack::RelationForm& form) {
  const ExprNode* reliable = first_reliable(form, solver.values);
  if (reliable == nullptr) {
    if (expr::has_log1p(form.form)) solver.found.unreliable = true;
    return;
  }
  const std::optional<double> m = expr::log10_magnitude(*reliable, solver.values);
  if (!m || !(*m > highest_decade)) return;
  const std::optional<double> sign = expr::sign(*reliable, solver.values);
  if (!sign) {
    solver.found.unreliable = true;
  } else if (breaks(solver.rule, *sign)) {
    solver.found.wrong_sign_out_of_range = std::pair{*sign, *m};
  } else {
    solver.found.out_of_range = *m;
  }
}

using ResidualSum = std::optional<std::pair<double, double>>;  // (sum, bound)

ResidualSum residual_at(const FormSolver& solver, double x) {
  return expr::sum_with(solver.relation.residual_terms, solver.values, solver.target, x);
}

// Newton steps on the residual sum, each kept only when it shrinks the residual. Gives the
// error estimate of x; x falls back to its start, with +infinity, when a trial value
// cannot be evaluated.
double refine(const FormSolver& solver, double& x) {
  const double start = x;
  ResidualSum at_x = residual_at(solver, x);
  if (!at_x) return infinity;
  double slope = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < refinement_rounds; ++round) {
    const double scale = std::fmax(std::fabs(x), tiny);
    const double h = scale * derivative_step;
    const ResidualSum up = residual_at(solver, x + h);
    const ResidualSum down = residual_at(solver, x - h);
    if (!up || !down) {
      x = start;
      return infinity;
    }
    slope = (up->first - down->first) / (2 * h);
    const double s = at_x->first;
    if (s == 0 || 2 * at_x->second >= std::fabs(s) || slope == 0 || !std::isfinite(slope)) break;
    const double next = x - s / slope;
    if (!std::isfinite(next) || std::fabs(next - x) > scale * largest_step) break;
    const ResidualSum at_next = residual_at(solver, next);
    if (!at_next) {
      x = start;
      return infinity;
    }
    if (!(std::fabs(at_next->first) < std::fabs(s))) break;
    x = next;
    at_x = at_next;
  }
  if (slope == 0 || !std::isfinite(slope)) return infinity;
  return (at_x->second + std::fabs(at_x->first)) / std::fabs(slope);
}

// A real value of the form: admissible, satisfying the relation and new, it becomes a
// candidate with the smaller of its evaluation bound and its refinement estimate.
void accept_value(FormSolver& solver, const Chosen& chosen) {
  double x = chosen.z.re == 0 ? 0.0 : chosen.z.re;  // no negative zero
  const expr::Result<ErrValue> evaluated = expr::eval(*chosen.node, solver.values);
  // A bound as large as the value leaves only rounding noise.
  if (evaluated.ok() && x != 0 && evaluated.value().err >= std::fabs(x)) x = 0.0;
  const double estimate = x != 0 ? refine(solver, x) : infinity;
  if (breaks(solver.rule, x)) {
    solver.found.inadmissible.push_back(x);
    return;
  }
  Values trial = solver.values;
  values_insert(trial, solver.target, x);
  const std::optional<RelativeResidual> check = relative_residual(solver.relation, trial);
  if (!check || (check->residual > pack::max_residual && check->residual > 4 * check->bound)) return;
  for (const SolvedValue& candidate : solver.found.candidates) {
    if (std::fabs(x - candidate.value) <= std::fmax(std::fabs(candidate.value), 1.0) * duplicate_tolerance) return;
  }
  const double bound = evaluated.ok() ? evaluated.value().err : infinity;
  solver.found.candidates.push_back({x, std::fmin(bound, estimate)});  // fmin passes over a NaN
}

void try_form(FormSolver& solver, const pack::RelationForm& form) {
  const expr::Result<Complex> evaluated = expr::eval_complex(form.form, solver.values);
  if (!evaluated.ok()) return;
  std::optional<Chosen> chosen = first_finite(form, solver.values, evaluated.value());
  if (!chosen) {
    record_no_finite_value(solver, form);
    return;
  }
  prefer_accurate(form, solver.values, *chosen);
  prefer_reliable(form, solver.values, *chosen);
  const Complex z = chosen->z;
  if (z.im == 0 && z.re != 0 && std::fabs(z.re) < smallest_normal) {
    solver.found.out_of_range = num::log10(std::fabs(z.re));  // exact for subnormals
    return;
  }
  if (z.re == 0 && z.im == 0 && zero_settled(solver, form, *chosen)) return;
  if (std::fabs(z.im) > std::fmax(std::fabs(z.re), 1.0) * imaginary_tolerance) return;
  accept_value(solver, *chosen);
}

}  // namespace

// ---------------------------------------------------------------------------------
// 3. solve_for

namespace {

std::optional<SolveError> violated_value(const pack::Relation& relation, const Values& values) {
  for (const pack::RelationSymbol& symbol : relation.symbols) {
    const auto given = values.find(symbol.name);
    if (given != values.end() && breaks(symbol.sign_rule, given->second)) {
      return SolveError{SolveError::Kind::Violated, symbol.name, {given->second}};
    }
  }
  return std::nullopt;
}

// One admissible root beats any number of rejected branches; without one, the flags
// speak in this order: out of range, out of range with the wrong sign, unreliable, then
// the rejected values.
zelq::Result<SolvedValue, SolveError> verdict(const FormSolver& solver) {
  const Findings& found = solver.found;
  const std::string name(solver.target);
  using Kind = SolveError::Kind;
  if (found.candidates.size() >= 2) {
    std::vector<double> values;
    for (const SolvedValue& candidate : found.candidates) values.push_back(candidate.value);
    return SolveError{Kind::Ambiguous, name, std::move(values)};
  }
  if (found.candidates.size() == 1) {
    const SolvedValue& only = found.candidates.front();
    // An estimate as large as the value leaves not one digit: the value may be zero.
    if (std::isfinite(only.error) && only.error >= std::fabs(only.value)) {
      if (solver.rule == pack::SignRule::Positive) return SolveError{Kind::Inadmissible, name, {0.0}};
      return SolvedValue{0.0, only.error};
    }
    return only;
  }
  if (found.out_of_range) return SolveError{Kind::OutOfRange, name, {}, 0.0, *found.out_of_range};
  if (const auto& wrong = found.wrong_sign_out_of_range) {
    return SolveError{Kind::InadmissibleOutOfRange, name, {}, wrong->first, wrong->second};
  }
  if (found.unreliable) return SolveError{Kind::Unreliable, name};
  if (!found.inadmissible.empty()) return SolveError{Kind::Inadmissible, name, found.inadmissible};
  return SolveError{Kind::NoRealValue, name};
}

}  // namespace

zelq::Result<SolvedValue, SolveError> solve_for(const pack::Relation& relation, std::string_view target,
                                                const Values& values) {
  if (std::optional<SolveError> violated = violated_value(relation, values)) return std::move(*violated);
  const pack::RelationSymbol* symbol = find_symbol(relation.symbols, target);
  FormSolver solver{relation, target, values, symbol != nullptr ? symbol->sign_rule : pack::SignRule::None, {}};
  const auto forms = relation.forms.find(std::string(target));
  if (forms == relation.forms.end() || forms->second.empty()) {
    return SolveError{SolveError::Kind::NoRealValue, std::string(target)};
  }
  for (const pack::RelationForm& form : forms->second) try_form(solver, form);
  return verdict(solver);
}

}  // namespace engine
