// The relation path: symbols, the request, the answers and the diagnosis. Solving itself
// is in relation_solve.cpp.
//
//   1. Symbols      find_symbol, resolve_symbol, symbol_list
//   2. Request      inputs, target, defaults, the choice of the target, missing symbols
//   3. Answers      a solved value checked once more, a failed solve by its kind
//   4. Diagnosis    diagnose and its text helpers

#include "zelq/solve/relation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "zelq/model/units.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/solve/messages.hpp"

namespace engine {

namespace {

using pack::RelationSymbol;
using Symbols = std::span<const RelationSymbol>;

// The symbol's description: its desc, else its kind in words.
std::string description(const RelationSymbol& symbol) {
  return symbol.desc.empty() ? text::in_words(symbol.kind) : symbol.desc;
}

// The unit that messages show after a value: none for a plain number ("1").
std::string shown_unit(const pack::Pack& pack, std::string_view kind) {
  std::string unit = kind_unit(pack, kind);
  return units::is_dimensionless(unit) ? std::string() : unit;
}

// " V" after a value, or nothing.
std::string unit_suffix(std::string_view unit) {
  std::string suffix;
  if (!unit.empty()) (suffix += ' ') += unit;
  return suffix;
}

// The name of the one symbol that passes the test; none when no symbol or several do.
template <class Test>
std::optional<std::string> only_symbol(Symbols symbols, Test test) {
  const RelationSymbol* found = nullptr;
  for (const RelationSymbol& symbol : symbols) {
    if (!test(symbol)) continue;
    if (found != nullptr) return std::nullopt;
    found = &symbol;
  }
  if (found == nullptr) return std::nullopt;
  return found->name;
}

std::size_t count_symbols(Symbols symbols, const auto& test) {
  std::size_t count = 0;
  for (const RelationSymbol& symbol : symbols) count += test(symbol) ? 1 : 0;
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------------
// 1. Symbols

const RelationSymbol* find_symbol(Symbols symbols, std::string_view name) {
  for (const RelationSymbol& symbol : symbols) {
    if (symbol.name == name) return &symbol;
  }
  return nullptr;
}

namespace {

// A "kind/role" path: the kind compared exactly, the role too, an empty role meaning
// plain.
std::optional<std::string> symbol_by_path(Symbols symbols, std::string_view text, std::size_t slash) {
  const std::string_view kind = text.substr(0, slash);
  std::string_view role = text.substr(slash + 1);
  if (role.empty()) role = "plain";
  return only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
}

// A label names a kind and a role; the role may be dropped when only one symbol has the
// kind. Nothing when the label does not decide, and no later step is tried then.
std::optional<std::string> symbol_by_label(Symbols symbols, const pack::Label& label) {
  auto kind_and_role = [&](const RelationSymbol& s) { return s.kind == label.kind && s.role == label.role; };
  if (count_symbols(symbols, kind_and_role) > 0) return only_symbol(symbols, kind_and_role);
  return only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == label.kind; });
}

}  // namespace

std::optional<std::string> resolve_symbol(Symbols symbols, const pack::Pack& pack, std::string_view text) {
  if (const RelationSymbol* exact = find_symbol(symbols, text)) return exact->name;
  const std::string folded = text::in_words(uni::to_lower(uni::trim(text)));
  // A "/" decides here, found or not: it can only be a kind and role path.
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    return symbol_by_path(symbols, text, slash);
  }
  std::string kind = folded;
  std::replace(kind.begin(), kind.end(), ' ', '_');
  if (auto found = only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind; })) return found;
  if (const auto label = pack.labels.find(folded); label != pack.labels.end()) {
    return symbol_by_label(symbols, label->second);
  }
  return only_symbol(symbols,
                     [&](const RelationSymbol& s) { return !s.desc.empty() && uni::to_lower(s.desc) == folded; });
}

std::string symbol_list(const pack::Relation& relation, const pack::Pack& pack) {
  std::vector<std::string> entries;
  for (const RelationSymbol& symbol : relation.symbols) {
    const std::string role = symbol.role == "plain" ? std::string() : msg::fill(text::role_part, symbol.role);
    entries.push_back(
        msg::fill(text::symbol_entry, symbol.name, text::in_words(symbol.kind), role, kind_unit(pack, symbol.kind)));
  }
  return text::joined(entries, ", ");
}

// ---------------------------------------------------------------------------------
// 2. Request

namespace {

// What one relation request knows once its inputs, target and defaults are read.
struct RelationRequest {
  std::string listing;
  Values values;
  SymbolTexts texts;
  std::vector<std::string> names;  // of the symbols with a value, in the order they got it
  std::vector<std::string> assumptions;
  std::optional<std::string> target;
};

using Status = zelq::Result<void, Answer>;

void set_value(RelationRequest& request, const std::string& name, double value, std::string given) {
  if (request.values.find(name) == request.values.end()) request.names.push_back(name);
  values_insert(request.values, name, value);
  request.texts.insert_or_assign(name, std::move(given));
}

Status read_relation_input(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                           const lib::NamedInput& given, RelationRequest& request) {
  const std::optional<std::string> name = resolve_symbol(relation.symbols, pack, given.name);
  if (!name) return failure_answer(InvalidInput, msg::fill(text::not_an_input, given.name, key, request.listing));
  const auto kind = pack.kinds.find(find_symbol(relation.symbols, *name)->kind);
  if (kind == pack.kinds.end()) return internal_error_answer();  // every kind was checked first
  const SiQuantity quantity = TRY(read_si_quantity(given.name, given.value, kind->second));
  const std::string written = msg::fill(text::given_text, num::format_sig(quantity.given.number, 6), quantity.given.unit);
  set_value(request, *name, quantity.si, std::string(uni::trim(written)));
  return {};
}

Status read_target(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                   const std::optional<std::string>& target, RelationRequest& request) {
  if (!target) return {};
  std::optional<std::string> name = resolve_symbol(relation.symbols, pack, *target);
  if (!name) return failure_answer(InvalidInput, msg::fill(text::not_a_quantity, *target, key, request.listing));
  if (request.values.find(*name) != request.values.end()) {
    return failure_answer(InvalidInput, msg::fill(text::given_and_asked, *name));
  }
  request.target = std::move(name);
  return {};
}

// Symbols left out take their defaults, but never the target, and a default whose unit
// does not read leaves its symbol unknown. The kind plays no part here.
void apply_defaults(const pack::Relation& relation, RelationRequest& request) {
  for (const RelationSymbol& symbol : relation.symbols) {
    if (!symbol.default_value || symbol.name == request.target) continue;
    if (request.values.find(symbol.name) != request.values.end()) continue;
    const pack::SymbolDefault& given = *symbol.default_value;
    const units::Result<units::ParsedUnit> unit = units::parse(given.unit);
    if (!unit.ok()) continue;
    const double value = given.value * unit.value().factor + unit.value().offset;
    set_value(request, symbol.name, value, msg::fill(text::default_text, given.assumption.value_or("")));
    request.assumptions.push_back(given.assumption ? *given.assumption
                                                   : msg::fill(text::default_assumption, symbol.name));
  }
}

std::vector<std::string> unknown_symbols(const pack::Relation& relation, const RelationRequest& request) {
  std::vector<std::string> unknowns;
  for (const RelationSymbol& symbol : relation.symbols) {
    if (request.values.find(symbol.name) == request.values.end()) unknowns.push_back(symbol.name);
  }
  return unknowns;
}

// The only unknown, else the relation's lhs when it is unknown.
std::optional<std::string> implied_target(const pack::Relation& relation, const std::vector<std::string>& unknowns) {
  if (unknowns.size() == 1) return unknowns.front();
  if (std::find(unknowns.begin(), unknowns.end(), relation.lhs) != unknowns.end()) return relation.lhs;
  return std::nullopt;
}

Answer needs_input_answer(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                          const std::optional<std::string>& target, const std::vector<std::string>& missing) {
  std::vector<std::string> needed;
  for (const std::string& name : missing) {
    const RelationSymbol& symbol = *find_symbol(relation.symbols, name);
    const std::string& words = symbol.desc.empty() ? symbol.kind : symbol.desc;
    needed.push_back(msg::fill(text::needed_symbol, name, words, kind_unit(pack, symbol.kind)));
  }
  const std::string needs = missing.empty() ? std::string(text::no_target) : text::joined(needed, ", ");
  // The example leaves out the quantity to compute, or the lhs when that is not known.
  const std::string& shown_target = target ? *target : relation.lhs;
  std::vector<std::string> arguments;
  for (const RelationSymbol& symbol : relation.symbols) {
    if (symbol.name == shown_target) continue;
    arguments.push_back(msg::fill(text::example_argument, symbol.name, kind_unit(pack, symbol.kind)));
  }
  return failure_answer(NeedsInput,
                        msg::fill(text::needs, key, needs, py::str_repr(key), text::joined(arguments, ", ")));
}

// Fixes the target, or answers why the request cannot be solved yet.
Status choose_target(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                     RelationRequest& request) {
  const std::vector<std::string> unknowns = unknown_symbols(relation, request);
  if (!request.target) request.target = implied_target(relation, unknowns);
  if (unknowns.empty()) return failure_answer(InvalidInput, msg::fill(text::all_given, key));
  std::vector<std::string> missing;
  for (const std::string& name : unknowns) {
    if (name != request.target) missing.push_back(name);
  }
  if (!request.target || !missing.empty()) return needs_input_answer(pack, relation, key, request.target, missing);
  return {};
}

Status prepare_request(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                       const std::vector<lib::NamedInput>& inputs, const std::optional<std::string>& target,
                       RelationRequest& request) {
  for (const lib::NamedInput& given : inputs) TRY(read_relation_input(pack, relation, key, given, request));
  TRY(read_target(pack, relation, key, target, request));
  request.assumptions = relation.assumptions;
  apply_defaults(relation, request);
  return choose_target(pack, relation, key, request);
}

bool every_kind_known(const pack::Relation& relation, const pack::Pack& pack) {
  for (const RelationSymbol& symbol : relation.symbols) {
    if (pack.kinds.find(symbol.kind) == pack.kinds.end()) return false;
  }
  return true;
}

Answer answer_request(const pack::Pack& pack, const pack::Relation& relation, const RelationRequest& request);

}  // namespace

Answer solve_relation(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                      const std::vector<lib::NamedInput>& inputs, const std::optional<std::string>& target) {
  RelationRequest request;
  request.listing = symbol_list(relation, pack);
  // Nothing may be computed from a symbol whose kind the model data forgot.
  if (!every_kind_known(relation, pack)) return internal_error_answer();
  const Status ready = prepare_request(pack, relation, key, inputs, target, request);
  if (!ready.ok()) return ready.error();
  return answer_request(pack, relation, request);
}

std::vector<SiEntry> si_list(const std::vector<std::string>& names, const Values& values) {
  std::vector<SiEntry> si;
  si.reserve(names.size());
  for (const std::string& name : names) si.emplace_back(name, values.find(name)->second);
  return si;
}

// ---------------------------------------------------------------------------------
// 3. Answers

namespace {

// Above this relative error a consistent value is reported with the digits it keeps.
constexpr double digits_limit = 1e-5;

// A failed solve names what it solved for and what it read, and nothing else.
Answer unsolved_answer(Outcome outcome, std::string message, const RelationRequest& request) {
  Answer answer = failure_answer(outcome, std::move(message));
  answer.solved_for = request.target;
  answer.si = si_list(request.names, request.values);
  return answer;
}

// The answer of a failed solve: the outcome by the error's kind, the relation's name and
// the diagnosis (or the kind's short text when there is none).
struct FailureKind {
  Outcome outcome;
  std::string (*short_text)(const pack::Relation& relation, const SolveError& error);
};

std::string no_admissible_text(const pack::Relation&, const SolveError& error) {
  return msg::fill(text::no_admissible_value, error.name);
}

std::string violated_text(const pack::Relation& relation, const SolveError& error) {
  const RelationSymbol* symbol = find_symbol(relation.symbols, error.name);
  return msg::fill(text::violates, error.name, num::format_sig(error.values.at(0), 6),
                   symbol != nullptr ? symbol->sign : std::string());
}

std::string ambiguous_text(const pack::Relation&, const SolveError& error) {
  return msg::fill(text::admissible_values, error.values.size(), error.name, format_values(error.values));
}

std::string unreliable_text(const pack::Relation&, const SolveError& error) {
  return msg::fill(text::not_reliable, error.name);
}

// In the order of SolveError::Kind.
constexpr FailureKind failure_kinds[] = {
    {InvalidInput, violated_text},      {InvalidInput, no_admissible_text}, {InvalidInput, no_admissible_text},
    {Ambiguous, ambiguous_text},         {OutOfScope, no_admissible_text},  {OutOfScope, unreliable_text},
    {InvalidInput, no_admissible_text},
};

Answer failed_answer(const pack::Pack& pack, const pack::Relation& relation, const RelationRequest& request,
                     const SolveError& error) {
  const FailureKind& kind = failure_kinds[static_cast<std::size_t>(error.kind)];
  std::string diagnosis = diagnose(relation.symbols, pack, error, request.texts);
  if (diagnosis.empty()) diagnosis = kind.short_text(relation, error);
  return unsolved_answer(kind.outcome, msg::fill(text::relation_failure, relation.name, diagnosis), request);
}

// A consistent value whose error leaves fewer than five certain digits.
Answer few_digits_answer(const pack::Pack& pack, const pack::Relation& relation, const RelationRequest& request,
                         double value, double relative_error) {
  const RelationSymbol& target = *find_symbol(relation.symbols, *request.target);
  const double certain = std::floor(-num::log10(relative_error));
  const int digits = certain > 0 ? static_cast<int>(certain) : 0;  // at most 4 above the limit
  const std::string desc = description(target);
  std::string message =
      digits >= 2 ? msg::fill(text::few_digits, relation.name, digits, desc, target.name, desc,
                              num::format_sig(value, static_cast<unsigned>(digits)),
                              unit_suffix(shown_unit(pack, target.kind)))
                  : msg::fill(text::no_digits, relation.name, desc, target.name);
  return unsolved_answer(OutOfScope, std::move(message), request);
}

Answer value_answer(const pack::Pack& pack, const pack::Relation& relation, const RelationRequest& request,
                    double value, bool consistent) {
  const RelationSymbol& target = *find_symbol(relation.symbols, *request.target);
  std::vector<std::string> assumptions = request.assumptions;
  if (!relation.requires_.empty()) {
    std::vector<std::string> situations;
    for (const std::string& situation : relation.requires_) situations.push_back(text::in_words(situation));
    assumptions.push_back(msg::fill(text::situation, text::joined(situations, ", ")));
  }
  Answer answer;
  answer.outcome = consistent ? Solved : InternalError;
  if (consistent && std::isfinite(value)) answer.value = value;
  answer.unit = kind_unit(pack, target.kind);
  answer.solved_for = target.name;
  answer.si = si_list(request.names, request.values);
  answer.target = target.name;
  answer.phrase = description(target);
  answer.assumptions = std::move(assumptions);
  answer.name = relation.name;
  answer.equation = relation.equation;
  return answer;
}

Answer answer_request(const pack::Pack& pack, const pack::Relation& relation, const RelationRequest& request) {
  const std::string& target = *request.target;
  const zelq::Result<SolvedValue, SolveError> solved_value = solve_for(relation, target, request.values);
  if (!solved_value.ok()) return failed_answer(pack, relation, request, solved_value.error());
  const auto [value, error] = solved_value.value();

  Values check = request.values;
  values_insert(check, target, value);
  const std::optional<RelativeResidual> residual = relative_residual(relation, check);
  if (!residual) return failed_answer(pack, relation, request, {SolveError::Kind::NoRealValue, target});

  const bool trustworthy = residual->residual <= 4 * residual->bound || residual->residual <= pack::max_residual;
  const double relative_error = value != 0.0 ? error / std::fabs(value) : 0.0;
  const bool consistent = trustworthy && relation.dimensions_consistent;
  if (consistent && relative_error > digits_limit) {
    return few_digits_answer(pack, relation, request, value, relative_error);
  }
  return value_answer(pack, relation, request, value, consistent);
}

}  // namespace

// ---------------------------------------------------------------------------------
// 4. Diagnosis

namespace {

// What the diagnosis of every kind knows of the quantity it names.
struct Subject {
  std::string desc;
  std::string name;
  std::string unit;   // shown after values; empty for none
  std::string words;  // what the sign rule demands
  const SymbolTexts& texts;
};

std::string sign_words(pack::SignRule rule) {
  switch (rule) {
    case pack::SignRule::Nonnegative: return std::string(text::zero_or_more);
    case pack::SignRule::Positive: return std::string(text::greater_than_zero);
    case pack::SignRule::None: break;
  }
  return std::string(text::valid);
}

// floor(magnitude) as a whole number: "-321", "400".
std::string decade(double magnitude) { return numtext::fixed(std::floor(magnitude), 0); }

std::string diagnose_violated(const Subject& s, const SolveError& error) {
  const auto given = s.texts.find(s.name);
  const std::string shown = given != s.texts.end() ? given->second : quantity_text(error.values.at(0), s.unit);
  return msg::fill(text::must_be_given, s.desc, s.name, s.words, shown);
}

std::string diagnose_inadmissible(const Subject& s, const SolveError& error) {
  if (error.values.empty()) return {};
  return msg::fill(text::would_come_out, s.desc, s.name, quantity_text(error.values.front(), s.unit), s.words,
                   text::cannot_all_hold);
}

std::string diagnose_no_real_value(const Subject& s, const SolveError&) {
  return msg::fill(text::no_real_solution, s.desc, s.name, text::cannot_all_hold);
}

std::string diagnose_ambiguous(const Subject& s, const SolveError& error) {
  if (error.values.empty()) return {};
  std::vector<std::string> quantities;
  for (double value : error.values) quantities.push_back(quantity_text(value, s.unit));
  return msg::fill(text::several_values, error.values.size(), s.desc, s.name, text::joined(quantities, ", "));
}

std::string diagnose_out_of_range(const Subject& s, const SolveError& error) {
  // A NaN magnitude reads as too large.
  const std::string_view sentence = error.magnitude < 0 ? text::below_range : text::above_range;
  return msg::fill(sentence, s.desc, s.name, decade(error.magnitude), unit_suffix(s.unit));
}

std::string diagnose_unreliable(const Subject& s, const SolveError&) { return msg::fill(text::cancels, s.desc, s.name); }

std::string diagnose_wrong_sign_out_of_range(const Subject& s, const SolveError& error) {
  return msg::fill(text::out_of_range_sign, s.desc, s.name, error.sign < 0 ? "-" : "", decade(error.magnitude),
                   unit_suffix(s.unit), s.words, text::cannot_all_hold);
}

// In the order of SolveError::Kind.
constexpr std::string (*diagnosis_of[])(const Subject&, const SolveError&) = {
    diagnose_violated,      diagnose_inadmissible, diagnose_no_real_value,           diagnose_ambiguous,
    diagnose_out_of_range,  diagnose_unreliable,   diagnose_wrong_sign_out_of_range,
};

}  // namespace

std::string diagnose(Symbols symbols, const pack::Pack& pack, const SolveError& error, const SymbolTexts& texts) {
  const RelationSymbol* symbol = find_symbol(symbols, error.name);
  if (symbol == nullptr) return {};
  const Subject subject{description(*symbol), symbol->name, shown_unit(pack, symbol->kind),
                        sign_words(symbol->sign_rule), texts};
  return diagnosis_of[static_cast<std::size_t>(error.kind)](subject, error);
}

std::string quantity_text(double value, std::string_view unit) { return num::format_sig(value, 4) + unit_suffix(unit); }

std::string format_values(std::span<const double> values) {
  std::vector<std::string> texts;
  for (double value : values) texts.push_back(num::format_sig(value, 6));
  return text::joined(texts, ", ");
}

}  // namespace engine
