#pragma once
// The procedures module: the model's compiled procedures and the frame they run in.
//
//   Dispatch table   InputSpec, Body, Entry: one entry per capability key, fixed in the
//                    program; dispatch() runs a capability's body and then the wrapper
//   Wrapper          wrap(): the outcome of a body's result, checked by a second
//                    evaluation; residual() measures how far two results differ
//   Checks           the shared input checks; a failed check is a Value error, which the
//                    wrapper turns into a refusal
//   Results          clean_result / clean_value: outputs rounded to 12 significant digits
//   Formulas         parallel, db, hybrid_pi, code_bits, thermal_voltage
//   Constants        per-thread runtime values: ln2, ln3, two_pi, q_e, k_b, eps0, t0c,
//                    rectifier_circuits
//
// Procedure bodies are written with the helper layer of procedures/body.hpp, one source
// file per catalogue topic (procedures/diodes.cpp, ...).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/solve/proc_outcome.hpp"
#include "zelq/runtime/procarg.hpp"
#include "zelq/runtime/value.hpp"

namespace procedures {

// ---------------------------------------------------------------------------------
// Dispatch table

// One input of a capability, in the order of its body's parameters. An optional input
// has a default that the dispatcher and the wrapper's re-evaluation both supply.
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
// the body's result (normally the output dictionary) or its error. body::entry_point
// makes one from a body written with the helper layer.
using BodyCall = py::Result<py::PyValue> (*)(std::vector<py::PyValue>& args);

struct Body {
  BodyCall call = nullptr;  // null: the capability's body is not built yet
  std::size_t arity = 0;
};

// The capability with the most inputs takes ten.
inline constexpr std::size_t max_inputs = 10;

struct Entry {
  std::string_view key;
  std::array<InputSpec, max_inputs> input_slots{};
  std::size_t input_count = 0;
  Body body;

  constexpr std::span<const InputSpec> inputs() const { return {input_slots.data(), input_count}; }
  constexpr bool built() const { return body.call != nullptr; }
};

constexpr Entry entry(std::string_view key, std::initializer_list<InputSpec> inputs, Body body) {
  Entry made{key, {}, 0, body};
  for (const InputSpec& input : inputs) made.input_slots[made.input_count++] = input;
  return made;
}

// The 92 entries, in the order of the catalogue topics.
std::span<const Entry> dispatch_table();

// The entry of a capability key matched byte for byte, or null.
const Entry* find_entry(std::string_view key);

// Runs the capability's body on the arguments and then the wrapper, which writes out.
// An unknown key, a body not built yet or a missing required input writes Failed.
void dispatch(engine::ProcOutcome& out, std::string_view key, const py::ArgMap& args);

// ---------------------------------------------------------------------------------
// Wrapper and residual

// Turns a body's result into the outcome: a Value error is a refusal; any other error,
// or a result that is not a Dict, a failure; a Dict is solved, with the residual of a
// second evaluation from a dictionary of the same arguments. Writes the ZELQ_DEBUG
// diagnostic lines.
void wrap(engine::ProcOutcome& out, py::Result<py::PyValue> result, const py::ArgMap& args, const Entry& entry);

// How far two results differ, recursively over lists and tuples: 0.0 when they agree,
// the relative difference of two numbers, +infinity for values of different shapes.
py::Result<py::PyValue> residual(const py::PyValue& a, const py::PyValue& b);

// A residual as the diagnostics write it: the shortest digits that read back, in plain
// notation ("0.5", "0.0000000012"), "inf" or "NaN".
std::string residual_text(double residual);

// ---------------------------------------------------------------------------------
// Checks: each gives None or a Value error; a comparison past the work limit passes its
// Unsupported error on.

// Every item of values is an Int, BigInt or Float, finite and above 0; else "{names}
// must be a positive number".
py::Result<py::PyValue> check_positive(const py::PyValue& names, const py::PyValue& values);
// Every item is a finite number at or above 0; else "{names} must be zero or positive".
py::Result<py::PyValue> check_nonnegative(const py::PyValue& names, const py::PyValue& values);
// Every item is a finite number; else "every input must be a finite number".
py::Result<py::PyValue> check_finite(const py::PyValue& values);
// A Value error with the message's text when the condition is false.
py::Result<py::PyValue> require(const py::PyValue& condition, const py::PyValue& message);
py::Result<py::PyValue> check_beta(const py::PyValue& beta);
// 0.2 <= VCE, else the saturation refusal.
py::Result<py::PyValue> check_active(const py::PyValue& VCE);

// ---------------------------------------------------------------------------------
// Result cleaning and shared formulas

// A new Dict with the same keys in the same order and every value cleaned.
py::Result<py::PyValue> clean_result(const py::PyValue& d);
// A finite, non-zero Float rounded to 12 significant digits; a zero becomes 0.0; NaN and
// the infinities, integers, Bools, texts and None unchanged; a List or Tuple becomes a
// List of cleaned items.
py::Result<py::PyValue> clean_value(const py::PyValue& v);
// 1 / (1/r1 + 1/r2 + ...), summed from the left.
py::Result<py::PyValue> parallel(const py::PyValue& rs);
// 20 × log10(abs(x)).
py::Result<py::PyValue> db(const py::PyValue& x);
// The Tuple (gm, r_pi) = (IC / VT, beta / gm), after a positivity check.
py::Result<py::PyValue> hybrid_pi(const py::PyValue& IC, const py::PyValue& beta, const py::PyValue& VT);
// The n low bits of code as a Str of "0" and "1", most significant first.
py::Result<py::PyValue> code_bits(const py::PyValue& code, const py::PyValue& n);

// ---------------------------------------------------------------------------------
// Constants: each thread builds its own on first read; the result is never an error.

py::Result<py::PyValue> ln2();
py::Result<py::PyValue> ln3();
py::Result<py::PyValue> two_pi();
py::Result<py::PyValue> q_e();
py::Result<py::PyValue> k_b();
py::Result<py::PyValue> eps0();
py::Result<py::PyValue> t0c();
py::Result<py::PyValue> rectifier_circuits();

// k_B × T / q_e in volts; T is not checked.
py::Result<py::PyValue> thermal_voltage(const py::PyValue& T);

}  // namespace procedures
