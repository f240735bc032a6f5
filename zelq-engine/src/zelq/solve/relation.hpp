#pragma once
// The relation path of the solver: a formula capability (a pack::Relation) solved for the
// one symbol the caller leaves out.
//
//   Symbols      a caller's name resolved to a symbol, the listing that messages quote
//   Request      engine::solve_relation: inputs, target, defaults, the answer
//   Solving      solve_for: closed forms, refinement, admissible values
//   Diagnosis    the sentence that tells the user why no value came out
//
// Like the procedure runner it never fails by error value: every request ends in an
// Answer. Its formula evaluations are plain double arithmetic and count no work.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/solve/engine.hpp"

namespace engine {

// ---------------------------------------------------------------------------------
// Symbols

// The first symbol with exactly this name, or none.
const pack::RelationSymbol* find_symbol(std::span<const pack::RelationSymbol> symbols, std::string_view name);

// The name of the one symbol that a caller's text designates: its exact name; else, the
// text trimmed, lower-cased and with "_" as blanks, a "kind/role" path (which alone
// decides when the text has a "/"), a kind name, a label of the pack, or a description.
// Nothing when no step finds exactly one symbol.
std::optional<std::string> resolve_symbol(std::span<const pack::RelationSymbol> symbols, const pack::Pack& pack,
                                          std::string_view text);

// "V (voltage, V), T_j (temperature/junction, K), ...": every symbol with its kind in
// words, its role when not plain, and its kind's SI unit (empty for an unknown kind).
std::string symbol_list(const pack::Relation& relation, const pack::Pack& pack);

// ---------------------------------------------------------------------------------
// Request

// Answers a request for the relation, whose key the caller matched: reads the inputs as
// quantities of their symbols, checks the target, applies defaults, names what is
// missing, solves and writes the answer. A relation with a symbol of a kind the pack lacks
// is a defect of the model data and answers internal_error_answer() before any input is
// read.
Answer solve_relation(const pack::Pack& pack, const pack::Relation& relation, std::string_view key,
                      const std::vector<lib::NamedInput>& inputs, const std::optional<std::string>& target);

// How each symbol's value was given: "3 mV", "default: room temperature".
using SymbolTexts = std::map<std::string, std::string, std::less<>>;

// The (name, value) pairs of the names, in order; every name must have a value.
std::vector<SiEntry> si_list(const std::vector<std::string>& names, const Values& values);

// ---------------------------------------------------------------------------------
// Solving

struct SolvedValue {
  double value = 0.0;
  double error = 0.0;  // absolute estimate; may be +infinity
};

// Why no value came out. Each names a symbol: the target, except for `Violated`.
struct SolveError {
  enum class Kind : std::uint8_t {
    Violated,                // a given or defaulted value breaks its symbol's sign rule
    Inadmissible,            // every value found breaks the target's sign rule
    NoRealValue,             // no form gave a real finite value
    Ambiguous,               // two or more admissible values
    OutOfRange,              // the value lies beyond double precision
    Unreliable,              // cancellation leaves no digit of the value
    InadmissibleOutOfRange,  // beyond double precision, with a sign the rule forbids
  };
  Kind kind = Kind::NoRealValue;
  std::string name;
  std::vector<double> values{};  // violated: the given value; inadmissible and ambiguous: as found
  double sign = 0.0;           // inadmissible_out_of_range: +1.0 or -1.0
  double magnitude = 0.0;      // out_of_range kinds: the decimal logarithm of the value
};

// The target's value from the relation's forms for it, at these values of the other
// symbols (which are not changed: trial values go into copies).
zelq::Result<SolvedValue, SolveError> solve_for(const pack::Relation& relation, std::string_view target,
                                                const Values& values);

// The relation's relative residual at these values (the target among them) and its
// relative error bound; none when a term cannot be evaluated or is not finite.
struct RelativeResidual {
  double residual = 0.0;
  double bound = 0.0;
};
std::optional<RelativeResidual> relative_residual(const pack::Relation& relation, const Values& values);

// ---------------------------------------------------------------------------------
// Diagnosis

// The explanation of a failed solve for the user, naming the quantity in words and by
// symbol; empty when the error's symbol is not among the symbols, or when an inadmissible
// or ambiguous error holds no values.
std::string diagnose(std::span<const pack::RelationSymbol> symbols, const pack::Pack& pack, const SolveError& error,
                     const SymbolTexts& texts);

// The value with 4 significant digits, then a blank and the unit when there is one.
std::string quantity_text(double value, std::string_view unit);

// The values with 6 significant digits, joined with ", ".
std::string format_values(std::span<const double> values);

}  // namespace engine
