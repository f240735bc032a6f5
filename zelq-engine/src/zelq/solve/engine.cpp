// The solver.
//
//   1. Shared helpers    (the messages and limits are listed in messages.hpp)
//   2. Answer            ready-made failures
//   3. Answer cache      one entry per thread
//   4. Input reading     quantities, plain numbers, coerced inputs, missing inputs
//   5. Procedure call    whole numbers, conditions, the dispatcher or the formulas,
//                        the equation residual, the finished answer
//   6. Solve entry       engine::solve (procedures first, then relations)
//   7. JSON entry        the request reader and the answer writer

#include "zelq/solve/engine.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "zelq/model/coerce.hpp"
#include "zelq/model/expr_eval.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/work.hpp"
#include "zelq/model/units.hpp"
#include "zelq/solve/cache_key.hpp"
#include "zelq/solve/messages.hpp"
#include "zelq/solve/relation.hpp"

namespace engine {

namespace {

// An imaginary part this small beside the real part (or beside 1) counts as rounding.
constexpr double imaginary_tolerance = 1e-12;

const double not_a_number = std::numeric_limits<double>::quiet_NaN();

using text::joined;

std::string kind_words(const pack::Kind& kind) { return text::in_words(kind.name); }

const pack::ProcOutput* find_output(const pack::Procedure& procedure, std::string_view symbol) {
  for (const pack::ProcOutput& output : procedure.outputs) {
    if (output.symbol == symbol) return &output;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------
// 2. Answer

namespace {

// In the order of the enumerators.
constexpr std::string_view outcome_codes[] = {"SOLVED",         "NEEDS_INPUT",         "INVALID_INPUT",
                                              "INTERNAL_ERROR", "UNRECOGNIZED_FORMAT", "OUT_OF_SCOPE",
                                              "AMBIGUOUS"};
static_assert(std::size(outcome_codes) == static_cast<std::size_t>(ambiguous) + 1, "one code per outcome");

}  // namespace

std::string_view outcome_code(Outcome outcome) { return outcome_codes[static_cast<std::size_t>(outcome)]; }

std::optional<Outcome> outcome_named(std::string_view code) {
  for (std::size_t i = 0; i < std::size(outcome_codes); ++i)
    if (outcome_codes[i] == code) return static_cast<Outcome>(i);
  return std::nullopt;
}

Answer failure_answer(Outcome code, std::string message) {
  Answer answer;
  answer.outcome = code;
  answer.message = std::move(message);
  return answer;
}

Answer internal_error_answer() { return failure_answer(internal_error, std::string(text::defect)); }

// ---------------------------------------------------------------------------------
// 3. Answer cache

std::optional<CachedAnswer>& last_answer_cell() {
  thread_local std::optional<CachedAnswer> cell;
  return cell;
}

void remember_answer(const json::Value& request, Answer answer, std::uint64_t cost) {
  std::optional<CachedAnswer>& cell = last_answer_cell();
  if (answer.outcome == solved) {
    // Built in place, so the answer is moved once.
    CachedAnswer& entry = cell.emplace();
    entry.answer = std::move(answer);
    entry.key = answer_cache_key(request);
    entry.cost = cost;
  } else {
    cell.reset();
  }
}

std::optional<RecalledAnswer> recall_answer(const json::Value& request) {
  const std::string key = answer_cache_key(request);
  const std::optional<CachedAnswer>& cell = last_answer_cell();
  if (!cell || cell->key != key) return std::nullopt;
  return RecalledAnswer{cell->answer, cell->cost};
}

// ---------------------------------------------------------------------------------
// 4. Input reading

namespace {

std::size_t skip_digits(std::string_view text, std::size_t position) {
  while (position < text.size() && ascii::is_digit(text[position])) ++position;
  return position;
}

// The length of the number at the start of the text ("-4.7e3" of "-4.7e3 ohm"), or 0
// when it does not begin with one. An "e" without digits after it is left to the unit.
std::size_t number_length(std::string_view text) {
  std::size_t position = 0;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
  const std::size_t integer_start = position;
  position = skip_digits(text, position);
  const bool integer_digits = position > integer_start;
  if (position < text.size() && text[position] == '.') {
    const std::size_t fraction_end = skip_digits(text, position + 1);
    if (!integer_digits && fraction_end == position + 1) return 0;  // "." alone
    position = fraction_end;
  } else if (!integer_digits) {
    return 0;
  }
  if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
    std::size_t exponent = position + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponent_end = skip_digits(text, exponent);
    if (exponent_end > exponent) position = exponent_end;
  }
  return position;
}

// A plain number written as a text: white space anywhere is dropped, "a/b" is a quotient,
// and letters other than an exponent's "e" are refused, so that "inf" alone is no number
// while "inf/1" is.
std::optional<double> plain_number_from_text(std::string_view written) {
  std::u32string kept;
  for (char32_t c : uni::decode_valid(written)) {
    if (!uni::is_white_space(c)) kept.push_back(c);
  }
  const std::string compact = uni::encode(kept);
  const std::size_t slash = compact.find('/');
  if (slash != std::string::npos) {
    const std::optional<double> numerator = numtext::parse_double(std::string_view(compact).substr(0, slash));
    const std::optional<double> denominator = numtext::parse_double(std::string_view(compact).substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
    return *numerator / *denominator;
  }
  if (kept.empty()) return std::nullopt;
  for (char32_t c : kept) {
    if (c != U'e' && c != U'E' && uni::is_alphabetic(c)) return std::nullopt;
  }
  return numtext::parse_double(compact);
}

std::optional<double> plain_number(const lib::InputValue& value) {
  switch (value.form()) {
    case lib::InputValue::Form::Text: return plain_number_from_text(value.as_text());
    case lib::InputValue::Form::Int: return static_cast<double>(value.as_int());
    case lib::InputValue::Form::Float: return value.as_float();
    case lib::InputValue::Form::Json: {
      const json::Value& json_value = value.as_json();
      if (json_value.is_bool()) return json_value.as_bool() ? 1.0 : 0.0;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A later value of a name replaces the earlier one. Built anew rather than assigned: an
// assignment between variants of the argument trips a false uninitialised-use warning.
void set_arg(py::ArgMap& args, const std::string& name, py::ProcArg arg) {
  const auto found = args.lower_bound(name);
  if (found != args.end() && found->first == name) {
    args.emplace_hint(args.erase(found), name, std::move(arg));
  } else {
    args.emplace_hint(found, name, std::move(arg));
  }
}

// What the runner holds once every given input was read.
struct ReadInputs {
  Values values;
  std::vector<std::string> names;  // of the numbers, in order of first appearance
  py::ArgMap args;
};

Answer unknown_input_answer(const pack::Procedure& procedure, std::string_view name, std::string_view key) {
  std::vector<std::string> listing;
  for (const pack::ProcInput& input : procedure.inputs) {
    listing.push_back(msg::fill(text::input_listing, input.symbol, input.meaning));
  }
  return failure_answer(invalid_input, msg::fill(text::not_an_input, name, key, joined(listing, ", ")));
}

zelq::Result<void, Answer> read_coerced(const pack::ProcInput& input, const lib::NamedInput& given,
                                        ReadInputs& read) {
  coerce::Result<py::ProcArg> arg = coerce::coerce_input(input, given.value);
  if (!arg.ok()) {
    const std::optional<std::string>& message = arg.error().message;
    if (message) return failure_answer(invalid_input, msg::fill(text::coercion_refused, *message));
    return failure_answer(invalid_input,
                          msg::fill(text::wrong_shape, given.name, input.type_text, input_repr(given.value)));
  }
  set_arg(read.args, given.name, std::move(arg).value());
  return {};
}

zelq::Result<void, Answer> read_number_input(const pack::Pack& domain, const pack::ProcInput& input,
                                             const lib::NamedInput& given, ReadInputs& read) {
  const auto kind = domain.kinds.find(input.kind);
  double si = 0.0;
  if (input.kind == "number" || kind == domain.kinds.end()) {
    const std::optional<double> number = plain_number(given.value);
    if (!number) {
      return failure_answer(invalid_input, msg::fill(text::not_a_number, given.name, input_repr(given.value)));
    }
    si = *number;
  } else {
    si = TRY(read_si_quantity(given.name, given.value, kind->second)).si;
  }
  if (read.values.find(given.name) == read.values.end()) read.names.push_back(given.name);
  values_insert(read.values, given.name, si);
  set_arg(read.args, given.name, py::ProcArg::from_float(si));
  return {};
}

// Reads the given inputs in order; the first that fails decides the answer.
zelq::Result<ReadInputs, Answer> read_inputs(const pack::Pack& domain, const pack::Procedure& procedure,
                                             std::string_view key, const std::vector<lib::NamedInput>& inputs) {
  ReadInputs read;
  read.names.reserve(inputs.size());
  for (const lib::NamedInput& given : inputs) {
    const auto input = std::find_if(procedure.inputs.begin(), procedure.inputs.end(),
                                    [&](const pack::ProcInput& candidate) { return candidate.symbol == given.name; });
    if (input == procedure.inputs.end()) return unknown_input_answer(procedure, given.name, key);
    if (input->type == pack::InputType::quantity) {
      TRY(read_number_input(domain, *input, given, read));
    } else if (input->type == pack::InputType::choice || procedure.native) {
      TRY(read_coerced(*input, given, read));
    } else {
      return failure_answer(invalid_input, msg::fill(text::type_not_supported, given.name, input->type_text));
    }
  }
  return read;
}

// Every required input that was not given, named at once in the procedure's order.
std::optional<Answer> missing_inputs_answer(const pack::Procedure& procedure, std::string_view key,
                                            const py::ArgMap& args) {
  std::vector<std::string> symbols, meanings;
  for (const pack::ProcInput& input : procedure.inputs) {
    if (input.required && args.find(input.symbol) == args.end()) {
      symbols.push_back(input.symbol);
      meanings.push_back(input.meaning);
    }
  }
  if (symbols.empty()) return std::nullopt;
  return failure_answer(needs_input, msg::fill(text::missing_inputs, key, joined(symbols, ", "), joined(meanings, "; "),
                                               procedure.structured_example));
}

}  // namespace

std::optional<Quantity> read_quantity(const lib::InputValue& value, std::string_view default_unit) {
  switch (value.form()) {
    case lib::InputValue::Form::Int: return Quantity{static_cast<double>(value.as_int()), std::string(default_unit)};
    case lib::InputValue::Form::Float: return Quantity{value.as_float(), std::string(default_unit)};
    case lib::InputValue::Form::Json: return std::nullopt;
    case lib::InputValue::Form::Text: break;
  }
  const std::string_view text = uni::trim_start(value.as_text());
  const std::size_t length = number_length(text);
  if (length == 0) return std::nullopt;
  const std::optional<double> number = numtext::parse_double(text.substr(0, length));
  if (!number) return std::nullopt;
  const std::string_view unit = uni::trim(text.substr(length));
  return Quantity{*number, std::string(unit.empty() ? default_unit : unit)};
}

zelq::Result<SiQuantity, Answer> read_si_quantity(std::string_view name, const lib::InputValue& value,
                                                  const pack::Kind& kind) {
  const std::optional<Quantity> quantity = read_quantity(value, kind.unit);
  if (!quantity) return cannot_read_answer(name, value, kind);
  const units::Result<units::ParsedUnit> parsed = units::parse(quantity->unit);
  if (!parsed.ok()) return cannot_read_answer(name, value, kind);
  const units::ParsedUnit& unit = parsed.value();
  if (unit.dim != kind.dim) {
    return failure_answer(invalid_input, msg::fill(text::wrong_unit, name, kind_words(kind), kind.unit, quantity->unit));
  }
  const double si = quantity->number * unit.factor;
  return SiQuantity{*quantity, kind.difference ? si : si + unit.offset};
}

Answer cannot_read_answer(std::string_view name, const lib::InputValue& value, const pack::Kind& kind) {
  return failure_answer(invalid_input, msg::fill(text::cannot_read, name, input_repr(value), kind_words(kind), kind.unit));
}

std::string input_repr(const lib::InputValue& value) { return coerce::value_repr(value); }

void values_insert(Values& values, std::string_view name, double number) {
  const auto found = values.find(name);
  if (found != values.end()) {
    found->second = number;
  } else {
    values.emplace(std::string(name), number);
  }
}

// ---------------------------------------------------------------------------------
// 5. Procedure call

Answer refusal_answer(const pack::Procedure& procedure, const std::vector<SiEntry>& si, std::string_view reason) {
  Answer answer = failure_answer(invalid_input, msg::fill(text::refusal, procedure.name, reason));
  answer.si = si;
  answer.solved_for = procedure.primary;
  return answer;
}

std::string kind_unit(const pack::Pack& pack, std::string_view kind) {
  const auto found = pack.kinds.find(std::string(kind));
  return found != pack.kinds.end() ? found->second.unit : std::string();
}

std::string unit_of_kind(const pack::Pack& pack, std::string_view kind) {
  return kind == "number" ? std::string() : kind_unit(pack, kind);
}

std::vector<OutputEntry> collect_outputs(const pack::Procedure& procedure, const pack::Pack& pack,
                                         std::vector<pack::ComputedOutput> outputs) {
  std::vector<OutputEntry> entries;
  entries.reserve(outputs.size());
  for (pack::ComputedOutput& output : outputs) {
    const pack::ProcOutput* declared = find_output(procedure, output.first);
    std::string unit = unit_of_kind(pack, declared != nullptr ? declared->kind : "");
    entries.push_back({std::move(output.first), std::move(output.second), std::move(unit)});
  }
  return entries;
}

Answer finish_answer(const pack::Procedure& procedure, const pack::Pack& pack, std::vector<OutputEntry> entries,
                     double residual, std::vector<SiEntry> si) {
  const bool passed = residual <= pack::residual_limit;  // false for NaN
  Answer answer;
  answer.outcome = passed ? solved : internal_error;
  if (!passed) {
    answer.message = text::failed_checks;
  } else {
    for (const OutputEntry& entry : entries) {
      if (entry.name != procedure.primary || !entry.value.is_number()) continue;
      const std::optional<double> number = entry.value.to_double();
      if (number && std::isfinite(*number)) answer.value = *number;
      break;
    }
  }
  const pack::ProcOutput* primary = find_output(procedure, procedure.primary);
  answer.unit = unit_of_kind(pack, primary != nullptr ? primary->kind : "");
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
double real_part(const expr::ComplexValue& z) {
  return std::fabs(z.im) <= std::max(std::fabs(z.re), 1.0) * imaginary_tolerance ? z.re : not_a_number;
}

bool has_real_value(const expr::ComplexValue& z) {
  return !(std::fabs(z.im) > std::max(std::fabs(z.re), 1.0) * imaginary_tolerance);
}

// A comparison with NaN is false, so a difference that is not known never holds.
bool condition_holds(const pack::ProcCondition& condition, const Values& values) {
  const expr::Result<expr::ComplexValue> evaluated = expr::eval_complex(condition.diff, values);
  const double d = evaluated.ok() ? real_part(evaluated.value()) : not_a_number;
  switch (condition.op) {
    case pack::Comparison::greater: return d > 0;
    case pack::Comparison::less: return d < 0;
    case pack::Comparison::greater_equal: return d >= 0;
    case pack::Comparison::less_equal: return d <= 0;
    case pack::Comparison::not_equal: return std::fabs(d) > imaginary_tolerance;
    case pack::Comparison::never: return false;
  }
  return false;
}

// The first check on the read inputs that refuses them: whole-number inputs, then the
// procedure's conditions.
std::optional<std::string> failed_input_check(const pack::Procedure& procedure, const Values& values) {
  for (const pack::ProcInput& input : procedure.inputs) {
    if (input.kind != "integer") continue;
    const auto found = values.find(input.symbol);
    if (found == values.end()) continue;
    const double v = found->second;
    if (!(v == std::trunc(v))) return msg::fill(text::not_whole, input.symbol);  // NaN fails, infinities pass
  }
  for (const pack::ProcCondition& condition : procedure.conditions) {
    if (!condition_holds(condition, values)) return msg::fill(text::condition_fails, condition.text);
  }
  return std::nullopt;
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

double complex_magnitude(const expr::ComplexValue& z) { return expr::hypot(z.re, z.im); }

// The largest relative mismatch of the procedure's equations once the outputs are known;
// an equation that cannot be evaluated counts as +infinity, a NaN mismatch is passed over.
double equation_residual(const pack::Procedure& procedure, Values values, const std::vector<OutputEntry>& entries) {
  for (const OutputEntry& entry : entries) {
    const std::optional<double> number = entry.value.to_double();
    values_insert(values, entry.name, number && std::isfinite(*number) ? *number : not_a_number);
  }
  double residual = 0.0;
  for (const pack::ProcEquation& equation : procedure.equations) {
    const expr::Result<expr::ComplexValue> left = expr::eval_complex(equation.lhs, values);
    const expr::Result<expr::ComplexValue> right = expr::eval_complex(equation.rhs, values);
    double contribution = std::numeric_limits<double>::infinity();
    if (left.ok() && right.ok()) {
      const expr::ComplexValue& l = left.value();
      const expr::ComplexValue& r = right.value();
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
    const expr::Result<expr::ComplexValue> evaluated = expr::eval_complex(*output.expr, values);
    if (!evaluated.ok()) return internal_error_answer();
    const expr::ComplexValue z = evaluated.value();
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
// 6. Solve entry

namespace {

// The procedure runner once the key has found its procedure.
Answer run_found(const pack::Pack& domain, const pack::Procedure& procedure, std::string_view key,
                 const std::vector<lib::NamedInput>& inputs) {
  zelq::Result<ReadInputs, Answer> read_result = read_inputs(domain, procedure, key, inputs);
  if (!read_result.ok()) return std::move(read_result).error();
  const ReadInputs& read = read_result.value();
  if (std::optional<Answer> missing = missing_inputs_answer(procedure, key, read.args)) return std::move(*missing);

  std::vector<SiEntry> si;
  si.reserve(read.names.size());
  for (const std::string& name : read.names) si.emplace_back(name, read.values.find(name)->second);

  if (std::optional<std::string> reason = failed_input_check(procedure, read.values)) {
    return refusal_answer(procedure, si, *reason);
  }
  if (procedure.native) return call_native(domain, procedure, key, read.args, std::move(si));
  return compute_by_formulas(domain, procedure, read.values, std::move(si));
}

}  // namespace

Answer solve(const pack::Pack& domain, std::string_view key, const std::vector<lib::NamedInput>& inputs,
             const std::optional<std::string>& target) {
  if (const pack::Procedure* procedure = domain.find_procedure(key)) return run_found(domain, *procedure, key, inputs);
  if (const pack::Relation* relation = domain.find_relation(key))
    return solve_relation(domain, *relation, key, inputs, target);
  return failure_answer(invalid_input, msg::fill(text::unknown_capability, key));
}

// ---------------------------------------------------------------------------------
// 7. JSON entry

namespace {

void member_name(std::string& out, std::string_view name) {
  if (out.back() != '{') out += ',';
  json::write_string(out, name);
  out += ':';
}

void text_member(std::string& out, std::string_view name, std::string_view value) {
  member_name(out, name);
  json::write_string(out, value);
}

// The request member's text, read in place; none when absent or not a string.
const std::string* text_of(const json::Value& request, std::string_view name) {
  const json::Value* value = request.find(name);
  return value != nullptr && value->is_string() ? &value->as_string() : nullptr;
}

// The answer text is written straight into one string, member by member, rather than
// built as a JSON tree first: it is the last step of every request. This is the only
// writer of an answer; the question reply reads its text back rather than building the
// object a second way.

// Room for the whole answer text, so that writing it allocates once: every text as it
// is, each number at its longest, and the punctuation.
std::size_t answer_text_room(const Answer& answer) {
  constexpr std::size_t member = 16;  // a quoted member name, its colon and comma
  std::size_t room = 8 * member + 2 * json::float_text_capacity + answer.message.size();
  for (const std::optional<std::string>* text : {&answer.unit, &answer.solved_for, &answer.target}) {
    if (*text) room += member + (*text)->size();
  }
  for (const SiEntry& entry : answer.si) room += entry.first.size() + json::float_text_capacity + 8;
  for (const OutputEntry& entry : answer.values) {
    room += entry.name.size() + entry.unit.size() + json::float_text_capacity + 10;
  }
  for (const std::string& assumption : answer.assumptions) room += assumption.size() + 3;
  return room + 4 * member + answer.phrase.size() + answer.name.size() + answer.equation.size();
}

// `,"name":` for a member after the first; the names are plain ASCII and need no escape.
void next_member(std::string& out, std::string_view name) {
  out += ",\"";
  out += name;
  out += "\":";
}

void text_or_null(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    json::write_string(out, *text);
  } else {
    out += "null";
  }
}

void si_pairs(std::string& out, const std::vector<SiEntry>& si) {
  out += '[';
  for (const auto& [name, number] : si) {
    if (out.back() != '[') out += ',';
    out += '[';
    json::write_string(out, name);
    out += ',';
    json::append_float_text(out, number);  // null when not finite
    out += ']';
  }
  out += ']';
}

void value_triples(std::string& out, const std::vector<OutputEntry>& values) {
  out += '[';
  for (const OutputEntry& entry : values) {
    if (out.back() != '[') out += ',';
    out += '[';
    json::write_string(out, entry.name);
    out += ',';
    json::write_to(out, entry.value);
    out += ',';
    json::write_string(out, entry.unit);
    out += ']';
  }
  out += ']';
}

void text_list(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (const std::string& text : texts) {
    if (out.back() != '[') out += ',';
    json::write_string(out, text);
  }
  out += ']';
}

}  // namespace

std::vector<lib::NamedInput> request_inputs(const json::Value& request) {
  std::vector<lib::NamedInput> inputs;
  const json::Value* given = request.find("inputs");
  if (given == nullptr) return inputs;
  if (given->is_object()) {
    inputs.reserve(given->as_object().size());
    for (const json::Member& member : given->as_object())
      inputs.push_back(lib::NamedInput{member.name, lib::InputValue::from_json(member.value)});
  } else if (given->is_array()) {
    inputs.reserve(given->as_array().size());
    for (const json::Value& pair : given->as_array()) {
      if (!pair.is_array()) {
        inputs.push_back(lib::NamedInput{std::string(), lib::InputValue::from_json(json::Value())});
        continue;
      }
      const json::Array& items = pair.as_array();
      std::string name = !items.empty() && items[0].is_string() ? items[0].as_string() : std::string();
      inputs.push_back(lib::NamedInput{std::move(name), lib::InputValue::from_json(items.size() >= 2 ? items[1] : json::Value())});
    }
  }
  return inputs;
}

std::string answer_json(const Answer& answer) {
  std::string out;
  out.reserve(answer_text_room(answer));
  out += "{\"outcome\":";
  json::write_string(out, outcome_code(answer.outcome));
  next_member(out, "message");
  json::write_string(out, answer.message);
  next_member(out, "value");
  if (answer.value) {
    json::append_float_text(out, *answer.value);  // null when not finite
  } else {
    out += "null";
  }
  next_member(out, "unit");
  text_or_null(out, answer.unit);
  if (answer.solved_for) {
    next_member(out, "solved_for");
    json::write_string(out, *answer.solved_for);
  }
  if (!answer.si.empty()) {
    next_member(out, "si");
    si_pairs(out, answer.si);
  }
  if (!answer.values.empty()) {
    next_member(out, "values");
    value_triples(out, answer.values);
  }
  if (answer.target) {
    next_member(out, "target");
    json::write_string(out, *answer.target);
  }
  auto text_unless_empty = [&](std::string_view name, const std::string& text) {
    if (text.empty()) return;
    next_member(out, name);
    json::write_string(out, text);
  };
  text_unless_empty("phrase", answer.phrase);
  if (!answer.assumptions.empty()) {
    next_member(out, "assumptions");
    text_list(out, answer.assumptions);
  }
  text_unless_empty("name", answer.name);
  text_unless_empty("equation", answer.equation);
  out += '}';
  return out;
}

std::string solve_json(const pack::Pack& domain, std::string_view request_text) {
  const json::Result<json::Value> parsed = json::parse(request_text);
  if (!parsed.ok()) {
    // Nothing is solved, so the answer cache keeps what it holds.
    std::string out = "{";
    text_member(out, "outcome", outcome_code(unrecognized_format));
    text_member(out, "message", msg::fill(text::not_json, parsed.error().text));
    return out + "}";
  }
  const json::Value& request = parsed.value();
  const std::string* key = text_of(request, "key");
  const std::string* target_text = text_of(request, "target");
  const std::optional<std::string> target =
      target_text != nullptr ? std::optional<std::string>(*target_text) : std::nullopt;
  const std::uint64_t work_before = py::work_counter;
  Answer answer = solve(domain, key != nullptr ? std::string_view(*key) : "", request_inputs(request), target);
  const std::uint64_t cost = py::work_counter - work_before;
  std::string text = answer_json(answer);
  remember_answer(request, std::move(answer), cost);
  return text;
}

}  // namespace engine
