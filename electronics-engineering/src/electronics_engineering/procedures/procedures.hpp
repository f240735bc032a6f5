#pragma once
// The procedures module: the model's compiled procedures and the frame they run in.
//
//   Dispatch table   InputSpec, Entry: one entry per capability key, fixed in the program
//                    and kept in one table per catalogue topic; dispatch() runs a
//                    capability's body and then the wrapper
//   Wrapper          wrap(): the outcome of a body's result, checked by a second
//                    evaluation; residual() measures how far two results differ
//
// Procedure bodies, with the checks, result cleaning, formulas and constants that they
// share, are written with the helper layer of procedures/body.hpp, one source file per
// catalogue topic (procedures/diodes.cpp, ...) ending with the topic's table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/model/proc_outcome.hpp"
#include "zelq/runtime/procarg.hpp"
#include "zelq/runtime/value.hpp"

namespace procedures {

// ---------------------------------------------------------------------------------
// Dispatch table

// One input of a capability, in the order of its body's parameters. An optional input
// has a default, which body_arguments supplies to both evaluations of a call.
struct InputSpec {
  enum class Default : std::uint8_t { Required, Float, Int };

  constexpr InputSpec() = default;
  constexpr InputSpec(const char* input_name) : name(input_name) {}

  std::string_view name;
  Default default_kind = Default::Required;
  double float_default = 0.0;
  std::int64_t int_default = 0;

  constexpr bool required() const { return default_kind == Default::Required; }
  // The default as a new runtime value (an optional input only).
  py::PyValue default_value() const;
};

constexpr InputSpec optional_float(const char* name, double fallback) {
  InputSpec input(name);
  input.default_kind = InputSpec::Default::Float;
  input.float_default = fallback;
  return input;
}

constexpr InputSpec optional_int(const char* name, std::int64_t fallback) {
  InputSpec input(name);
  input.default_kind = InputSpec::Default::Int;
  input.int_default = fallback;
  return input;
}

// A body's entry point: takes over one value per input, in the entry's order, and gives
// the body's result (normally the output dictionary) or its error. body::procedure makes
// one from a body written with the helper layer.
using BodyCall = py::Result<py::PyValue> (*)(std::span<py::PyValue> args);

// The capability with the most inputs takes ten.
inline constexpr std::size_t max_inputs = 10;

// Room for a body's arguments: a call keeps them on its stack.
using Arguments = std::array<py::PyValue, max_inputs>;

struct Entry {
  std::string_view key;
  std::array<InputSpec, max_inputs> input_slots{};
  std::size_t input_count = 0;
  BodyCall body = nullptr;  // null: no body (such an entry answers Failed)

  constexpr std::span<const InputSpec> inputs() const { return {input_slots.data(), input_count}; }
  constexpr bool built() const { return body != nullptr; }
};

// An entry from its key, its inputs in the order of the body's parameters, and its body.
template <std::size_t N>
consteval Entry entry(std::string_view key, const InputSpec (&inputs)[N], BodyCall body) {
  static_assert(N >= 1 && N <= max_inputs, "a capability takes one to ten inputs");
  Entry made{key, {}, N, body};
  for (std::size_t i = 0; i < N; ++i) made.input_slots[i] = inputs[i];
  return made;
}

// A topic's table: its capabilities, each bound to its body. Each topic's source file
// defines its own at its end.
using TopicTable = std::span<const Entry> (*)();
std::span<const Entry> active_filter_procedures();
std::span<const Entry> bjt_procedures();
std::span<const Entry> cmos_procedures();
std::span<const Entry> data_converter_procedures();
std::span<const Entry> diodes_procedures();
std::span<const Entry> mosfet_procedures();
std::span<const Entry> op_amp_procedures();
std::span<const Entry> oscillator_procedures();
std::span<const Entry> power_supply_procedures();
std::span<const Entry> semiconductor_procedures();
std::span<const Entry> timing_procedures();

// The topic tables; together they hold one entry for each of the model's 92 capabilities.
std::span<const TopicTable> dispatch_topics();

// The entry of a capability key matched byte for byte, or null.
const Entry* find_entry(std::string_view key);

// The body's arguments from the map, in the entry's order, into the first
// entry.input_count places of `values`: each given value, or the default of an optional
// input left out; none when a required input is missing.
std::optional<std::span<py::PyValue>> body_arguments(const py::ArgMap& args, const Entry& entry, Arguments& values);

// Runs the capability's body on the arguments and then the wrapper, which writes out.
// An unknown key, a body not built yet or a missing required input writes Failed.
void dispatch(pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args);

// ---------------------------------------------------------------------------------
// Wrapper and residual

// Turns a body's result into the outcome: a Value error is a refusal; any other error,
// or a result that is not a Dict, a failure; a Dict is solved, with the residual of a
// second evaluation on the same arguments. Writes the ZELQ_DEBUG diagnostic lines. Called
// as the dispatcher calls it, after a first evaluation from these arguments: without a
// required input, or with a second result that is not a Dict keyed by texts, it stops the
// thread. The second evaluation reads its arguments from args again, or takes
// `same_arguments` when given: copies of the first evaluation's, for values that no body
// can change (unchanging_arguments).
void wrap(pack::ProcOutcome& out, py::Result<py::PyValue> result, const py::ArgMap& args, const Entry& entry,
          std::optional<std::span<py::PyValue>> same_arguments = std::nullopt);

// Whether every value is of a kind that nothing can change in place (a number, a Bool,
// a text or None), so that a copy of it is as good as reading it again.
bool unchanging_arguments(std::span<const py::PyValue> values);

// How far two results differ, recursively over lists and tuples: 0.0 when they agree,
// the relative difference of two numbers, +infinity for values of different shapes.
py::Result<py::PyValue> residual(const py::PyValue& a, const py::PyValue& b);

// A residual as the diagnostics write it: the shortest digits that read back, in plain
// notation ("0.5", "0.0000000012"), "inf" or "NaN".
std::string residual_text(double residual);

}  // namespace procedures
