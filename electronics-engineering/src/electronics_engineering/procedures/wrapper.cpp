// The procedure wrapper: the outcome of a body's result, the re-evaluation check with its
// residual, and the ZELQ_DEBUG diagnostic lines.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "zelq/platform/numtext.hpp"
#include "zelq/platform/result.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/work.hpp"

namespace procedures {

using py::PyError;
using py::PyValue;
using py::Result;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

PyValue float_value(double x) { return PyValue::from_float(x); }

// Looked up at every point where a line could be written, so that setting or clearing
// the variable while the program runs takes effect at the next call.
bool debug_on() { return std::getenv("ZELQ_DEBUG") != nullptr; }

// One write per line, so that lines of different threads do not interleave.
void debug_line(std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(prefix.size() + text.size() + 1);
  line.append(prefix).append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool is_sequence(const PyValue& v) { return v.is_list() || v.is_tuple(); }

// float() of one operand of the residual; none when the value has no float, which makes
// the residual +infinity. A Float is its own float().
Result<std::optional<PyValue>> float_or_none(const PyValue& v) {
  if (v.is_float()) return std::optional<PyValue>(v);
  Result<PyValue> converted = py::builtin_float(v);
  if (converted.ok()) return std::optional<PyValue>(std::move(converted).value());
  const PyError& error = converted.error();
  const bool no_float = error.kind() == py::ErrorKind::Value || error.kind() == py::ErrorKind::Type ||
                        (error.kind() == py::ErrorKind::Other && error.message() == "TypeError");
  if (no_float) return std::optional<PyValue>();
  return error;
}

Result<PyValue> maximum(std::span<const PyValue> arguments) { return py::min_max(arguments, py::Extreme::Max); }

Result<PyValue> sequence_residual(const PyValue& a, const PyValue& b) {
  if (!is_sequence(a) || !is_sequence(b)) return float_value(infinity);
  const PyValue length_a = TRY(py::builtin_len(a));
  const PyValue length_b = TRY(py::builtin_len(b));
  if (!py::eq(length_a, length_b)) return float_value(infinity);
  const PyValue pairs = TRY(py::builtin_zip(a, b));
  std::vector<PyValue> collected;
  for (const PyValue& pair : TRY(py::iterate(pairs))) {
    const std::vector<PyValue>& xy = pair.tuple_items();
    collected.push_back(TRY(residual(xy[0], xy[1])));
  }
  // max(results + [0.0]): two empty sequences give 0.0, and a NaN in first place stays.
  const PyValue with_zero = TRY(py::add(py::new_list(std::move(collected)), py::new_list({float_value(0.0)})));
  const PyValue arguments[] = {with_zero};
  return maximum(arguments);
}

Result<PyValue> number_residual(const PyValue& a, const PyValue& b) {
  // Two evaluations mostly agree to the bit. Equal finite Floats skip the general path's
  // conversions and comparisons: its one counted subtraction gives the residual, +0.0.
  if (a.is_float() && b.is_float() && py::float_compare(py::ComparisonOp::Equal, a.as_float(), b.as_float()) &&
      std::isfinite(a.as_float())) {
    return py::sub(a, b);
  }
  const std::optional<PyValue> x = TRY(float_or_none(a));
  if (!x) return float_value(infinity);
  const std::optional<PyValue> y = TRY(float_or_none(b));
  if (!y) return float_value(infinity);
  const PyValue difference = TRY(py::sub(*x, *y));
  const PyValue d = TRY(py::builtin_abs(difference));
  // d is a Float (both operands are): equal to the Int 0 exactly when equal to 0.0.
  if (py::eq(d, float_value(0.0))) return float_value(0.0);
  const PyValue tiny = float_value(1e-15);
  const PyValue abs_x = TRY(py::builtin_abs(*x));
  if (TRY(py::lt(abs_x, tiny))) {
    const PyValue abs_y = TRY(py::builtin_abs(*y));
    if (TRY(py::lt(abs_y, tiny))) return float_value(0.0);
  }
  const PyValue scale = TRY(py::extreme_of_two(TRY(py::builtin_abs(*x)), TRY(py::builtin_abs(*y)), py::Extreme::Max));
  return py::truediv(d, scale);
}

// ---------------------------------------------------------------------------------
// The check

// The value of the text key in a Dict whose keys are all texts. Results of one body share
// the Str of each key, whose one text settles most matches without comparing texts.
const PyValue* find_text_key(const PyValue& d, const PyValue& key) {
  const std::string& text = key.as_str();
  for (const auto& [name, value] : d.dict_entries()) {
    const std::string& candidate = name.as_str();
    if (&candidate == &text || candidate == text) return &value;
  }
  return nullptr;
}

// The largest residual over the entries of r2 matched by key against r1; +infinity as
// soon as a key of r2 is missing from r1. The entries are read in place.
//
// Both results are Dicts keyed by texts: every body ends in clean_result(dict({...})),
// and wrap has seen that r1 is a Dict. Any other shape is a defect of a body and stops
// the thread (here for r2; as_str for a key that is not a Str).
Result<PyValue> compare_results(const PyValue& r1, const PyValue& r2) {
  if (!r2.is_dict()) zelq::stop_thread("a procedure body gave a Dict once and another value the second time");
  PyValue acc = float_value(0.0);
  py::SharedAccess reading_first(r1.access());
  py::SharedAccess reading_second(r2.access());
  for (const auto& [key, value] : r2.dict_entries()) {
    const PyValue* first = find_text_key(r1, key);
    if (first == nullptr) return float_value(infinity);
    const PyValue r = TRY(residual(*first, value));
    acc = TRY(py::extreme_of_two(acc, r, py::Extreme::Max));
  }
  return acc;
}

// The second evaluation reads its arguments from args as the dispatcher did, unless it
// is given copies of them; the dispatcher runs a body only when args holds every required
// input, so they are there.
Result<double> check(const PyValue& r1, const py::ArgMap& args, const Entry& entry,
                     std::optional<std::span<PyValue>> same_arguments) {
  Arguments room;
  const std::optional<std::span<PyValue>> again = same_arguments ? same_arguments : body_arguments(args, entry, room);
  if (!again) zelq::stop_thread("a procedure checked without one of its required inputs");
  Result<PyValue> r2 = entry.body(*again);
  if (!r2.ok()) {
    // A body that accepted these arguments once and fails on them now depends on
    // something besides its arguments; only the work limit is passed on as an error.
    if (r2.error().kind() == py::ErrorKind::Unsupported) return r2.error();
    return infinity;
  }
  const PyValue acc = TRY(compare_results(r1, r2.value()));
  return py::to_f64(acc);
}

// The outputs named by the str of their keys, with the JSON of their values; the texts
// and Floats that bodies give are taken straight, without the general conversions' walks.
std::vector<pack::ComputedOutput> outputs_of(const PyValue& r1) {
  std::vector<pack::ComputedOutput> outputs;
  py::SharedAccess reading(r1.access());
  outputs.reserve(r1.dict_entries().size());
  for (const auto& [key, value] : r1.dict_entries())
    outputs.emplace_back(key.is_str() ? key.as_str() : py::to_str(key),
                         value.is_float() ? py::float_json(value.as_float()) : py::to_json(value));
  return outputs;
}

}  // namespace

Result<PyValue> residual(const PyValue& a, const PyValue& b) {
  if (is_sequence(a) || is_sequence(b)) return sequence_residual(a, b);
  if (a.is_bool() || a.is_str() || b.is_bool() || b.is_str())
    return float_value(py::eq(a, b) ? 0.0 : infinity);
  return number_residual(a, b);
}

std::string residual_text(double residual) {
  if (std::isnan(residual)) return "NaN";
  if (std::isinf(residual)) return residual > 0 ? "inf" : "-inf";
  if (residual == 0.0) return std::signbit(residual) ? "-0" : "0";
  const numtext::Digits shortest = numtext::decimal_digits(residual);
  const std::string& digits = shortest.digits;
  const int places = static_cast<int>(digits.size());
  std::string text = residual < 0 ? "-" : "";
  if (shortest.exponent < 0) {
    text += "0." + std::string(static_cast<std::size_t>(-shortest.exponent - 1), '0') + digits;
  } else if (shortest.exponent + 1 >= places) {
    text += digits + std::string(static_cast<std::size_t>(shortest.exponent + 1 - places), '0');
  } else {
    const auto point = static_cast<std::size_t>(shortest.exponent + 1);
    text += digits.substr(0, point) + "." + digits.substr(point);
  }
  return text;
}

void wrap(pack::ProcOutcome& out, Result<PyValue> result, const py::ArgMap& args, const Entry& entry,
          std::optional<std::span<PyValue>> same_arguments) {
  if (!result.ok()) {
    const PyError& error = result.error();
    if (error.kind() == py::ErrorKind::Value) {
      out.set_refused(error.message());
      return;
    }
    if (debug_on()) debug_line("internal error: ", error.debug());
    out.set_failed();
    return;
  }
  const PyValue& r1 = result.value();
  if (!r1.is_dict()) {
    out.set_failed();
    return;
  }
  std::vector<pack::ComputedOutput> outputs = outputs_of(r1);
  Result<double> checked = check(r1, args, entry, same_arguments);
  double residual = std::numeric_limits<double>::quiet_NaN();
  if (checked.ok()) {
    residual = checked.value();
  } else if (debug_on()) {
    debug_line("check error: ", checked.error().debug());
  }
  // Looked up on every solved call, also when nothing is written.
  if (debug_on() && !(residual <= pack::max_residual)) debug_line("check failed: residual ", residual_text(residual));
  out.set_solved(std::move(outputs), residual);
}

}  // namespace procedures
