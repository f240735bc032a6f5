/*
 * Turns a capability form into the engine's JSON request text plus an echo of the values sent,
 * runs the engine, and reads its answer. build_request trims each row, skips empty rows and the
 * target row, and sends "value unit" as text. It echoes each value in the type echo_value chooses:
 * a boolean, integer text kept digit for digit, a finite double, or the text itself. run_request
 * times only the solve call on the steady clock and passes the answer text, the elapsed time and
 * the form's parts to read_answer.
 */
#include "velmor/compute/request.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/solve/engine.hpp"

namespace compute {
namespace {

// The text after one leading sign, and whether the sign was a minus.
std::pair<std::string_view, bool> unsigned_part(std::string_view text) {
  // Only one sign is removed: "--5" leaves "-5", which the digit check then rejects.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) return {text.substr(1), text[0] == '-'};
  return {text, false};
}

bool equals_ascii_ignoring_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) { return ascii::to_lower(a) == b; });
}

// Digits go out as the JSON number text of their own, however long: no conversion.
std::optional<json::Value> integer_echo(std::string_view text) {
  auto [digits, negative] = unsigned_part(text);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ascii::is_digit)) return std::nullopt;
  // Leading zeros are removed but one digit always stays: "007" becomes "7", and "000" (find gives
  // npos, limited to size − 1 = 2) becomes "0".
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  std::string number(negative ? "-" : "");
  number.append(digits);
  return json::Value::number_text(number);
}

// The character filter keeps the reader's "inf" and "nan" words out.
std::optional<json::Value> float_echo(std::string_view text) {
  const std::string_view rest = unsigned_part(text).first;
  // The first character must be a digit or a point, so texts such as "e5" or "inf" are never
  // parsed.
  if (rest.empty() || !(ascii::is_digit(rest[0]) || rest[0] == '.')) return std::nullopt;
  const bool plain = std::all_of(rest.begin(), rest.end(), [](char c) {
    return ascii::is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
  });
  if (!plain) return std::nullopt;
  // The whole text, sign included, is parsed. A result that is not finite falls back to the text
  // echo.
  const std::optional<double> number = numtext::parse_double(text);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return json::Value::number(*number);
}

}  // namespace

json::Value echo_value(std::string_view value, pack::InputType type) {
  // Only a boolean row echoes true or false; on any other row "true" stays text, and a boolean row
  // holding other text goes on to the number checks.
  if (type == pack::InputType::Boolean) {
    if (equals_ascii_ignoring_case(value, "true")) return json::Value(true);
    if (equals_ascii_ignoring_case(value, "false")) return json::Value(false);
  }
  if (std::optional<json::Value> integer = integer_echo(value)) return *integer;
  if (std::optional<json::Value> number = float_echo(value)) return *number;
  return json::Value(value);
}

EngineRequest build_request(const CapabilityForm& form) {
  json::Object inputs;
  json::Object echo;
  for (const InputRow& row : form.rows) {
    const std::string_view value = uni::trim(row.value);
    // The target row is left out even when it holds a value.
    if (value.empty() || (form.target && *form.target == row.symbol)) continue;
    const std::string_view unit = has_unit(row) ? uni::trim(row.unit) : std::string_view();
    std::string text(value);
    if (!unit.empty()) text.append(" ").append(unit);
    // The engine gets value and unit as one text, such as "12 V". The echo keeps them apart.
    inputs.set(row.symbol, json::Value(std::move(text)));
    echo.set(row.symbol,
             json::Value(json::Object{{"value", echo_value(value, row.type)}, {"unit", json::Value(unit)}}));
  }
  const json::Value request(json::Object{
      {"key", json::Value(form.key)},
      {"inputs", json::Value(std::move(inputs))},
      {"target", form.target ? json::Value(*form.target) : json::Value()},
  });
  return {json::write(request), json::Value(std::move(echo))};
}

double elapsed_ms(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
  if (end < start) return 0.0;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  // Whole seconds and the nanosecond remainder are converted apart so the double keeps the
  // nanoseconds of long spans. Example: 1,500,000,000 ns gives 1 + 0.5 s, which is 1500 ms.
  const auto seconds = elapsed / 1'000'000'000;
  const auto nanoseconds = elapsed % 1'000'000'000;
  return (static_cast<double>(nanoseconds) / 1e9 + static_cast<double>(seconds)) * 1000.0;
}

RequestResult run_request(const data::ModelEntry& entry, const CapabilityForm& form, SolveJson solve) {
  const pack::Pack& domain = entry.model();
  EngineRequest request = build_request(form);
  // The clock is read only around the engine's call, so building the request and reading the
  // answer are not timed.
  const auto start = std::chrono::steady_clock::now();
  const std::string answer_text = solve(domain, request.text);
  const auto end = std::chrono::steady_clock::now();
  ShownAnswer answer =
      read_answer(entry, answer_text, elapsed_ms(start, end), {form.key, form.rows, form.target, request.input_echo});
  return {std::move(answer), std::move(request.text)};
}

RequestResult run_request(const data::ModelEntry& entry, const CapabilityForm& form) {
  // The default solver is the engine's JSON entry.
  return run_request(entry, form, &engine::solve_json);
}

}  // namespace compute
