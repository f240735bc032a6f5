// The solver: the procedure runner and the solve entry.
//
//   1. Shared helpers    values_insert (the messages and limits are listed in messages.hpp)
//   2. Answer            ready-made failures
//   3. Procedure call    whole numbers, conditions, the dispatcher or the formulas,
//                        the equation residual, the finished answer
//   4. Solve entry       engine::solve (procedures first, then relations)
//
// The given inputs are read in inputs.cpp; the JSON entry, its answer text and the
// answer cache are in json_entry.cpp.

#include "zelq/solve/engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelq/model/expr_eval.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/solve/inputs.hpp"
#include "zelq/solve/messages.hpp"
#include "zelq/solve/relation.hpp"

namespace engine {

// ---------------------------------------------------------------------------------
// 1. Shared helpers

namespace {

// An imaginary part this small beside the real part (or beside 1) counts as rounding.
constexpr double imaginary_tolerance = 1e-12;

const double not_a_number = std::numeric_limits<double>::quiet_NaN();

const pack::ProcOutput* find_output(const pack::Procedure& procedure, std::string_view symbol) {
  for (const pack::ProcOutput& output : procedure.outputs) {
    if (output.symbol == symbol) return &output;
  }
  return nullptr;
}

}  // namespace

void values_insert(Values& values, std::string_view name, double number) {
  const auto found = values.find(name);
  if (found != values.end()) {
    found->second = number;
  } else {
    values.emplace(std::string(name), number);
  }
}

// ---------------------------------------------------------------------------------
// 2. Answer

Answer failure_answer(Outcome code, std::string message) {
  Answer answer;
  answer.outcome = code;
  answer.message = std::move(message);
  return answer;
}

Answer internal_error_answer() { return failure_answer(InternalError, std::string(text::defect)); }

// ---------------------------------------------------------------------------------
// 3. Procedure call

Answer refusal_answer(const pack::Procedure& procedure, const std::vector<SiEntry>& si, std::string_view reason) {
  Answer answer = failure_answer(InvalidInput, msg::fill(text::refusal, procedure.name, reason));
  answer.si = si;
  answer.solved_for = procedure.primary;
  return answer;
}

namespace {

// The texts of kind_unit and unit_of_kind, read in place in the pack.
std::string_view unit_text(const pack::Pack& pack, std::string_view kind) {
  const auto found = pack.kinds.find(kind);
  return found != pack.kinds.end() ? std::string_view(found->second.unit) : std::string_view();
}

std::string_view output_unit_text(const pack::Pack& pack, std::string_view kind) {
  return pack::kind_class_of(kind) == pack::KindClass::PlainNumber ? std::string_view() : unit_text(pack, kind);
}

}  // namespace

std::string kind_unit(const pack::Pack& pack, std::string_view kind) { return std::string(unit_text(pack, kind)); }

std::string unit_of_kind(const pack::Pack& pack, std::string_view kind) {
  return std::string(output_unit_text(pack, kind));
}

std::vector<OutputEntry> collect_outputs(const pack::Procedure& procedure, const pack::Pack& pack,
                                         std::vector<pack::ComputedOutput> outputs) {
  std::vector<OutputEntry> entries;
  entries.reserve(outputs.size());
  for (pack::ComputedOutput& output : outputs) {
    const pack::ProcOutput* declared = find_output(procedure, output.first);
    // Made in its place in the list, each text moved or copied once.
    OutputEntry& entry = entries.emplace_back();
    entry.name = std::move(output.first);
    entry.value = std::move(output.second);
    entry.unit = output_unit_text(pack, declared != nullptr ? std::string_view(declared->kind) : std::string_view());
  }
  return entries;
}

Answer finish_answer(const pack::Procedure& procedure, const pack::Pack& pack, std::vector<OutputEntry> entries,
                     double residual, std::vector<SiEntry> si) {
  const bool passed = residual <= pack::max_residual;  // false for NaN
  Answer answer;
  answer.outcome = passed ? Solved : InternalError;
  const pack::ProcOutput* primary = find_output(procedure, procedure.primary);
  // The primary's entry, when the outputs hold one, carries the unit of the primary's kind
  // already: both are found as the procedure's first output of that symbol.
  const auto primary_entry = std::find_if(entries.begin(), entries.end(),
                                          [&](const OutputEntry& entry) { return entry.name == procedure.primary; });
  if (!passed) {
    answer.message = text::failed_checks;
  } else {
    // From the primary's first entry: the earlier ones have other names.
    for (auto entry_at = primary_entry; entry_at != entries.end(); ++entry_at) {
      const OutputEntry& entry = *entry_at;
      if (entry.name != procedure.primary || !entry.value.is_number()) continue;
      // A JSON number's text, read as the JSON reader reads it.
      const std::optional<numtext::DecimalReading> number = numtext::read_decimal(entry.value.as_number_text());
      if (number && std::isfinite(number->value)) answer.value = number->value;
      break;
    }
  }
  answer.unit = primary_entry != entries.end() ? primary_entry->unit
                                               : unit_of_kind(pack, primary != nullptr ? primary->kind : "");
  answer.solved_for = procedure.primary;
  answer.target = procedure.primary;
  answer.si = std::move(si);
  if (passed) answer.values = std::move(entries);
  answer.phrase = primary != nullptr ? primary->meaning : std::string();
  answer.name = procedure.name;
  answer.equation = procedure.method;
  answer.assumptions = procedure.assumptions;
  return answer;
}

namespace {

// A real value with rounding-sized imaginary part; NaN otherwise.
double real_part(const expr::Complex& z) {
  return std::fabs(z.im) <= std::max(std::fabs(z.re), 1.0) * imaginary_tolerance ? z.re : not_a_number;
}

bool has_real_value(const expr::Complex& z) {
  return !(std::fabs(z.im) > std::max(std::fabs(z.re), 1.0) * imaginary_tolerance);
}

// A comparison with NaN is false, so a difference that is not known never holds.
bool condition_holds(const pack::ProcCondition& condition, const Values& values) {
  const expr::Result<expr::Complex> evaluated = expr::eval_complex(condition.diff, values);
  const double d = evaluated.ok() ? real_part(evaluated.value()) : not_a_number;
  switch (condition.op) {
    case pack::Comparison::Greater: return d > 0;
    case pack::Comparison::Less: return d < 0;
    case pack::Comparison::GreaterEqual: return d >= 0;
    case pack::Comparison::LessEqual: return d <= 0;
    case pack::Comparison::NotEqual: return std::fabs(d) > imaginary_tolerance;
    case pack::Comparison::Never: return false;
  }
  return false;
}

// The refusal of the first whole-number input whose value is not whole; the read inputs
// meet this check before the procedure's conditions (failed_condition).
std::optional<std::string> failed_whole_number(const pack::Procedure& procedure, const std::vector<SiEntry>& si) {
  for (const pack::ProcInput& input : procedure.inputs) {
    if (input.kind_class != pack::KindClass::WholeNumber) continue;
    const auto found =
        std::find_if(si.begin(), si.end(), [&](const SiEntry& entry) { return entry.first == input.symbol; });
    if (found == si.end()) continue;
    const double v = found->second;
    if (!(v == std::trunc(v))) return msg::fill(text::not_whole, input.symbol);  // NaN fails, infinities pass
  }
  return std::nullopt;
}

// The refusal of the first of the procedure's conditions that the read numbers miss.
std::optional<std::string> failed_condition(const pack::Procedure& procedure, const Values& values) {
  for (const pack::ProcCondition& condition : procedure.conditions) {
    if (!condition_holds(condition, values)) return msg::fill(text::condition_fails, condition.text);
  }
  return std::nullopt;
}

Values values_of(const std::vector<SiEntry>& si) {
  Values values;
  for (const auto& [name, number] : si) values.emplace(name, number);
  return values;
}

Answer call_native(const pack::Pack& domain, const pack::Procedure& procedure, std::string_view key,
                   const py::ArgMap& args, std::vector<SiEntry> si) {
  if (!domain.dispatch) return internal_error_answer();
  pack::ProcOutcome outcome;
  try {
    domain.dispatch(outcome, key, args);
  } catch (const zelq::ProgrammingError&) {
    // A defect inside a compiled procedure; the request still gets its answer.
    return internal_error_answer();
  }
  if (outcome.is_refused()) return refusal_answer(procedure, si, outcome.refused().message);
  if (!outcome.is_solved()) return internal_error_answer();
  pack::ProcSolved& result = std::get<pack::ProcSolved>(outcome.state);
  return finish_answer(procedure, domain, collect_outputs(procedure, domain, std::move(result.outputs)),
                       result.residual, std::move(si));
}

double complex_magnitude(const expr::Complex& z) { return expr::hypot(z.re, z.im); }

// The largest relative mismatch of the procedure's equations once the outputs are known;
// an equation that cannot be evaluated counts as +infinity, a NaN mismatch is passed over.
double equation_residual(const pack::Procedure& procedure, Values values, const std::vector<OutputEntry>& entries) {
  for (const OutputEntry& entry : entries) {
    const std::optional<double> number = entry.value.to_double();
    values_insert(values, entry.name, number && std::isfinite(*number) ? *number : not_a_number);
  }
  double residual = 0.0;
  for (const pack::ProcEquation& equation : procedure.equations) {
    const expr::Result<expr::Complex> left = expr::eval_complex(equation.lhs, values);
    const expr::Result<expr::Complex> right = expr::eval_complex(equation.rhs, values);
    double contribution = std::numeric_limits<double>::infinity();
    if (left.ok() && right.ok()) {
      const expr::Complex& l = left.value();
      const expr::Complex& r = right.value();
      const double mismatch = complex_magnitude({l.re - r.re, l.im - r.im});
      contribution = mismatch / std::max(1.0, complex_magnitude(l) + complex_magnitude(r));
    }
    if (contribution > residual) residual = contribution;
  }
  return residual;
}

// A procedure without compiled code: its outputs from their formulas, checked against
// its equations.
Answer compute_by_formulas(const pack::Pack& domain, const pack::Procedure& procedure, const Values& values,
                           std::vector<SiEntry> si) {
  std::vector<OutputEntry> entries;
  for (const pack::ProcOutput& output : procedure.outputs) {
    if (!output.expr) return internal_error_answer();
    const expr::Result<expr::Complex> evaluated = expr::eval_complex(*output.expr, values);
    if (!evaluated.ok()) return internal_error_answer();
    const expr::Complex z = evaluated.value();
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) return internal_error_answer();
    if (!has_real_value(z)) return refusal_answer(procedure, si, msg::fill(text::no_real_value, output.symbol));
    if (std::fabs(z.re) < 0x1p-1022) {
      // Zero here may be an underflow of a value that exists but cannot be represented.
      const std::optional<double> magnitude = expr::log10_magnitude(*output.expr, values);
      if (magnitude && std::isfinite(*magnitude) && *magnitude < -307) {
        return refusal_answer(procedure, si,
                              msg::fill(text::effectively_zero, output.symbol, numtext::fixed(std::floor(*magnitude), 0)));
      }
    }
    entries.push_back({output.symbol, json::Value::number(z.re + 0.0), unit_of_kind(domain, output.kind)});
  }
  const double residual = equation_residual(procedure, values, entries);
  return finish_answer(procedure, domain, std::move(entries), residual, std::move(si));
}

}  // namespace

// ---------------------------------------------------------------------------------
// 4. Solve entry

namespace {

// The procedure runner once the key has found its procedure.
Answer run_found(const pack::Pack& domain, const pack::Procedure& procedure, std::string_view key,
                 const std::vector<lib::NamedInput>& inputs) {
  zelq::Result<ReadInputs, Answer> read_result = read_inputs(domain, procedure, key, inputs);
  if (!read_result.ok()) return std::move(read_result).error();
  ReadInputs& read = read_result.value();
  if (std::optional<Answer> missing = missing_inputs_answer(procedure, key, read)) return std::move(*missing);

  if (std::optional<std::string> reason = failed_whole_number(procedure, read.si)) {
    return refusal_answer(procedure, read.si, *reason);
  }
  // The numbers are set out by name only for the conditions and formulas that read them.
  if (procedure.native && procedure.conditions.empty()) {
    return call_native(domain, procedure, key, read.args, std::move(read.si));
  }
  const Values values = values_of(read.si);
  if (std::optional<std::string> reason = failed_condition(procedure, values)) {
    return refusal_answer(procedure, read.si, *reason);
  }
  if (procedure.native) return call_native(domain, procedure, key, read.args, std::move(read.si));
  return compute_by_formulas(domain, procedure, values, std::move(read.si));
}

}  // namespace

Answer solve(const pack::Pack& domain, std::string_view key, const std::vector<lib::NamedInput>& inputs,
             const std::optional<std::string>& target) {
  if (const pack::Procedure* procedure = domain.find_procedure(key)) return run_found(domain, *procedure, key, inputs);
  if (const pack::Relation* relation = domain.find_relation(key))
    return solve_relation(domain, *relation, key, inputs, target);
  return failure_answer(InvalidInput, msg::fill(text::unknown_capability, key));
}

}  // namespace engine
