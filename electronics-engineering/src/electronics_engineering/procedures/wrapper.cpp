// The procedure wrapper: the outcome of a body's result, the re-evaluation check with its
// residual, and the ZELQ_DEBUG diagnostic lines.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "zelq/platform/numtext.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"

namespace procedures {

using py::PyError;
using py::PyValue;
using py::Result;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double residual_limit = 1e-9;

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

// max(a, b) as the builtin computes it for two arguments (one "<", the first of equals
// kept), without gathering the arguments into a list first.
Result<PyValue> larger(const PyValue& a, const PyValue& b) {
  if (TRY(py::lt(a, b))) return b;
  return a;
}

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
  const PyValue scale = TRY(larger(TRY(py::builtin_abs(*x)), TRY(py::builtin_abs(*y))));
  return py::truediv(d, scale);
}

// ---------------------------------------------------------------------------------
// The check

// d: a fresh Dict of the arguments, so that the second evaluation sees the inputs as the
// request gave them even if the first changed a list argument in place.
PyValue argument_dict(const py::ArgMap& args) {
  py::DictEntries entries;
  entries.reserve(args.size());
  for (const auto& [name, arg] : args) entries.emplace_back(py::new_str(name), py::from_proc_arg(arg));
  return py::new_dict(std::move(entries));
}

// The body's arguments read from d: d[name] for a required input, d.get(name, default)
// for an optional one; then the body again.
Result<PyValue> evaluate_again(const PyValue& d, const Entry& entry) {
  std::vector<PyValue> values;
  values.reserve(entry.input_count);
  for (const InputSpec& input : entry.inputs()) {
    const PyValue name = py::new_str(input.name);
    if (input.required()) {
      values.push_back(TRY(py::getitem(d, name)));
    } else {
      const PyValue arguments[] = {name, input.default_value()};
      values.push_back(TRY(py::call_method(d, "get", arguments)));
    }
  }
  return entry.body(values);
}

bool has_text_keys(const PyValue& d) {
  py::SharedAccess reading(d.access());
  for (const auto& entry : d.dict_entries())
    if (!entry.first.is_str()) return false;
  return true;
}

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

// Two result Dicts keyed by texts, as every body gives them: the entries are read in
// place, with the same residuals, order and "<" steps as the general walk below.
Result<PyValue> compare_text_keyed(const PyValue& r1, const PyValue& r2) {
  PyValue acc = float_value(0.0);
  py::SharedAccess reading_first(r1.access());
  py::SharedAccess reading_second(r2.access());
  for (const auto& [key, value] : r2.dict_entries()) {
    const PyValue* first = find_text_key(r1, key);
    if (first == nullptr) return float_value(infinity);
    const PyValue r = TRY(residual(*first, value));
    acc = TRY(larger(acc, r));
  }
  return acc;
}

// The largest residual over the entries of r2 matched by key against r1; +infinity as
// soon as a key of r2 is missing from r1.
Result<PyValue> compare_results(const PyValue& r1, const PyValue& r2) {
  if (r1.is_dict() && r2.is_dict() && has_text_keys(r1) && has_text_keys(r2)) return compare_text_keyed(r1, r2);
  PyValue acc = float_value(0.0);
  const PyValue items = TRY(py::call_method(r2, "items", {}));
  py::ValueIter walk = TRY(py::ValueIter::create(items));
  while (std::optional<PyValue> item = walk.next()) {
    const std::vector<PyValue> key_value = TRY(py::iterate(*item));
    if (key_value.size() != 2) return PyError::value("unpack");
    if (!TRY(py::contains(r1, key_value[0]))) return float_value(infinity);
    const PyValue first = TRY(py::getitem(r1, key_value[0]));
    const PyValue r = TRY(residual(first, key_value[1]));
    acc = TRY(larger(acc, r));
  }
  return acc;
}

// The same arguments as evaluate_again reads from a fresh Dict of args, made straight
// from args; none when a required input is missing, whose error the Dict's lookup words.
std::optional<std::vector<PyValue>> arguments_again(const py::ArgMap& args, const Entry& entry) {
  std::vector<PyValue> values;
  values.reserve(entry.input_count);
  for (const InputSpec& input : entry.inputs()) {
    const auto found = args.find(input.name);
    if (found != args.end()) {
      values.push_back(py::from_proc_arg(found->second));
    } else if (input.required()) {
      return std::nullopt;
    } else {
      values.push_back(input.default_value());
    }
  }
  return values;
}

Result<double> check(const PyValue& r1, const py::ArgMap& args, const Entry& entry) {
  std::optional<std::vector<PyValue>> again = arguments_again(args, entry);
  Result<PyValue> r2 = again ? entry.body(*again) : evaluate_again(argument_dict(args), entry);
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

void wrap(pack::ProcOutcome& out, Result<PyValue> result, const py::ArgMap& args, const Entry& entry) {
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
  Result<double> checked = check(r1, args, entry);
  double residual = std::numeric_limits<double>::quiet_NaN();
  if (checked.ok()) {
    residual = checked.value();
  } else if (debug_on()) {
    debug_line("check error: ", checked.error().debug());
  }
  // Looked up on every solved call, also when nothing is written.
  if (debug_on() && !(residual <= residual_limit)) debug_line("check failed: residual ", residual_text(residual));
  out.set_solved(std::move(outputs), residual);
}

}  // namespace procedures
