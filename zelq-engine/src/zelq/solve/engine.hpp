#pragma once
// The solver: one request for one capability in, one Answer out.
//
//   Answer              the record every solve ends in, and the ready-made failures
//   Answer cache        the last solved answer of each thread, kept for the figures
//   Solve entry         engine::solve and the first half of the procedure runner:
//                       finding the procedure, reading every input, missing inputs;
//                       a relation's key goes to the relation path (relation.hpp)
//   Procedure call      the second half: whole numbers, conditions, the compiled
//                       procedure or the output formulas, the finished answer
//   JSON entry          request text in, compact answer text out
//
// engine.cpp holds the runner and engine::solve, inputs.cpp the input reading, and
// json_entry.cpp the outcome codes, the answer cache, the request reader and the answer
// writer.
//
// The solver never fails by error value: whatever goes wrong is told by the answer's
// outcome code and message.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/model/proc_outcome.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/runtime/procarg.hpp"

namespace engine {

// ---------------------------------------------------------------------------------
// Answer

// Outcome codes; the enumerators are named in the engine's namespace (engine::Solved).
enum class Outcome : std::uint8_t {
  Solved,
  NeedsInput,
  InvalidInput,
  InternalError,
  UnrecognizedFormat,
  OutOfScope,  // the relation path: the value lies beyond what these inputs can give
  Ambiguous,   // the relation path: two or more admissible values
};
using enum Outcome;

// The code as answers write it: "SOLVED", "NEEDS_INPUT", ...
std::string_view outcome_code(Outcome outcome);
// The outcome whose code is exactly this text; none for any other text.
std::optional<Outcome> outcome_named(std::string_view code);

// One computed output: its symbol, its JSON value as the computation produced it
// (numbers keep their exact text) and the SI unit of its kind ("" for a plain number).
struct OutputEntry {
  std::string name;
  json::Value value;
  std::string unit;
  bool operator==(const OutputEntry&) const = default;
};

// An input read as a number: its name and its SI value.
using SiEntry = std::pair<std::string, double>;

// The fields in the order of the answer JSON's members.
struct Answer {
  Outcome outcome = InternalError;
  std::string message;  // empty when solved
  std::optional<double> value;  // only when solved, and only a finite number
  std::optional<std::string> unit;
  std::optional<std::string> solved_for;
  std::vector<SiEntry> si;  // in the order the request first gave the names
  std::vector<OutputEntry> values;  // only when solved
  std::optional<std::string> target;
  std::string phrase;
  std::vector<std::string> assumptions;
  std::string name;
  std::string equation;
};

// An answer with only the code and the message.
Answer failure_answer(Outcome code, std::string message);
// The answer to a defect of the engine or of a compiled procedure.
Answer internal_error_answer();

// ---------------------------------------------------------------------------------
// Answer cache

// The last solved answer of the thread's JSON entry, under the figure key of its request
// and with the work units its solve cost. The request's "key", "inputs" and "target" are
// kept as they came (null when absent) and the key text is written from them only when a
// look-up asks for it: most answers are never looked up.
struct CachedAnswer {
  Answer answer;
  std::array<json::Value, 3> key_members;
  std::uint64_t cost = 0;

  std::string key() const;
};

struct RecalledAnswer {
  Answer answer;
  std::uint64_t cost = 0;
};

// The calling thread's cell, empty until something is stored.
std::optional<CachedAnswer>& last_answer_cell();
// Keeps a copy of a solved answer; any other outcome empties the cell. The request's
// members are copied, or taken over from a request that is given up.
void remember_answer(const json::Value& request, Answer answer, std::uint64_t cost);
void remember_answer(json::Value&& request, Answer answer, std::uint64_t cost);
// A copy of the kept answer when the request's figure key is the stored one; the entry
// stays for later look-ups.
std::optional<RecalledAnswer> recall_answer(const json::Value& request);

// ---------------------------------------------------------------------------------
// Solve entry and input reading

// Input name to SI value, for every input read as a number.
using Values = std::map<std::string, double, std::less<>>;

// Answers the capability with this exact key: a procedure of the pack first, else a
// relation (relation.hpp). The pack's dispatcher computes the native procedures; the
// target is for relations only.
Answer solve(const pack::Pack& domain, std::string_view key, const std::vector<lib::NamedInput>& inputs,
             const std::optional<std::string>& target);

// A number and its unit text ("4.7 kohm"); the default unit when the value gives none.
struct Quantity {
  double number = 0.0;
  std::string unit;
  bool operator==(const Quantity&) const = default;
};
std::optional<Quantity> read_quantity(const lib::InputValue& value, std::string_view default_unit);

// A quantity of a kind as given (number and unit text, the kind's SI unit when none was
// written) and its SI value: the number times the unit's factor, plus the unit's offset
// unless the kind is a difference kind.
struct SiQuantity {
  Quantity given;
  double si = 0.0;
};
// The quantity in SI units, or the answer that refuses it: cannot_read_answer for a value
// or unit that does not read, "{name} is a {kind}: its unit must be like {unit}, not
// '{written}'." for a unit of other dimensions.
zelq::Result<SiQuantity, Answer> read_si_quantity(std::string_view name, const lib::InputValue& value,
                                                  const pack::Kind& kind);

// "cannot read {name}={value}: give a number and a unit of {kind} (e.g. '3 {unit}')."
Answer cannot_read_answer(std::string_view name, const lib::InputValue& value, const pack::Kind& kind);

// The value as messages show it: a text in Python's quotes, numbers as Python writes
// them, JSON as its Python literal.
std::string input_repr(const lib::InputValue& value);

void values_insert(Values& values, std::string_view name, double number);

// ---------------------------------------------------------------------------------
// Procedure call and the finished answer

// "INVALID_INPUT" with "{procedure name}: {reason}.", carrying si and solved_for.
Answer refusal_answer(const pack::Procedure& procedure, const std::vector<SiEntry>& si, std::string_view reason);

// The SI unit text of a kind as the pack holds it ("1" included); "" for a name that is
// not a kind of the pack.
std::string kind_unit(const pack::Pack& pack, std::string_view kind);

// The unit of an output's kind: kind_unit, but "" for the kind "number".
std::string unit_of_kind(const pack::Pack& pack, std::string_view kind);

// The outputs of a solved call, taken over, with the units of the procedure's outputs.
std::vector<OutputEntry> collect_outputs(const pack::Procedure& procedure, const pack::Pack& pack,
                                         std::vector<pack::ComputedOutput> outputs);

// "SOLVED" when the residual is at most 1e-9, else "INTERNAL_ERROR" without the outputs.
Answer finish_answer(const pack::Procedure& procedure, const pack::Pack& pack, std::vector<OutputEntry> entries,
                     double residual, std::vector<SiEntry> si);

// ---------------------------------------------------------------------------------
// JSON entry

// Request {"key": ..., "inputs": {...} or [[name, value], ...], "target": ...} as text in,
// the answer as compact JSON text out; a solved answer is kept in the thread's cache.
std::string solve_json(const pack::Pack& domain, std::string_view request_text);

// The request's inputs as a list: object members in order, or [name, value] pairs.
std::vector<lib::NamedInput> request_inputs(const json::Value& request);

// The answer as compact JSON text: "outcome", "message", "value" and "unit" always, the
// rest when set; a value that is not finite is null. The JSON entry returns this text, and
// the question reply embeds it read back as an object.
std::string answer_json(const Answer& answer);

}  // namespace engine
