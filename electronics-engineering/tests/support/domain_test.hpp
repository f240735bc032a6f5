#pragma once
// The domain layer's test vocabulary, one for every test of the layer:
//   - values for case tables: Int, Flt, Str, Bool and Vec (a vector of floats), each a
//     runtime value or a procedure argument as the table needs; None, List and Tuple (runtime values);
//     infinity and not_a_number, the non-finite floats that the checks refuse;
//   - describe(result): a runtime result as one line of text;
//   - a capability called through the dispatcher, each case giving the inputs (float_inputs
//     makes them from names and numbers) and the expected outcome as one line of text
//     (expect_cases): the outputs written as the answer's JSON writes them ("R=150.0
//     P_R=0.06", exponents without leading zeros: "2.5e-6"), or built from numbers by
//     solved(); a refusal as refused(message), such as refused(not_finite);
//   - whole answers through the engine's JSON entry, byte for byte (expect_answers), or as
//     one line of their outcome and values (expect_answer_lines);
//   - the work that one run of a capability's body counts (body_work, expect_body_work).
//   - the same as one line from a key and a JSON object of inputs (expect_request_lines).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/runtime/procarg.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"
#include "zelq/solve/engine.hpp"

namespace domain_test {

// ---------------------------------------------------------------------------------
// Values

// A test value: a procedure argument, or the runtime value that the dispatcher makes of
// it, as the table needs.
class TestValue {
 public:
  explicit TestValue(py::ProcArg arg) : arg_(std::move(arg)) {}
  operator py::ProcArg() const { return arg_; }
  operator py::PyValue() const { return py::from_proc_arg(arg_); }

 private:
  py::ProcArg arg_;
};

inline TestValue Int(std::int64_t n) { return TestValue(py::ProcArg::from_int(n)); }
inline TestValue Flt(double x) { return TestValue(py::ProcArg::from_float(x)); }
inline TestValue Str(std::string_view text) { return TestValue(py::ProcArg::from_str(std::string(text))); }
inline TestValue Bool(bool flag) { return TestValue(py::ProcArg::from_bool(flag)); }
inline TestValue Vec(std::initializer_list<double> entries) {
  return TestValue(py::ProcArg::from_vector(std::vector<double>(entries)));
}
// The non-finite floats, which every check of finite inputs refuses. Not "inf" and "nan":
// the C library's nan() would make the short name ambiguous where this vocabulary is used.
inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
inline py::PyValue None() { return py::PyValue::none(); }
inline py::PyValue List(std::initializer_list<py::PyValue> items) {
  return py::new_list(std::vector<py::PyValue>(items));
}
inline py::PyValue Tuple(std::initializer_list<py::PyValue> items) {
  return py::new_tuple(std::vector<py::PyValue>(items));
}

// The repr of a value ("0.5", "[1.0, 'a']"), or "error " and the error's debug text.
inline std::string describe(const py::Result<py::PyValue>& result) {
  if (!result.ok()) return "error " + result.error().debug();
  return py::repr(result.value());
}

// ---------------------------------------------------------------------------------
// Procedure cases

using Inputs = std::vector<std::pair<const char*, py::ProcArg>>;

// Inputs of these names with these values, in order, each a float.
inline Inputs float_inputs(std::initializer_list<const char*> names, std::initializer_list<double> values) {
  Inputs inputs;
  auto value = values.begin();
  for (const char* name : names) inputs.emplace_back(name, Flt(*value++));
  return inputs;
}

struct Case {
  const char* key;
  Inputs inputs;
  std::string expected;
};

inline std::string refused(const std::string& message) { return "refused: " + message; }
// The message of the check that refuses a non-finite input.
inline constexpr const char* not_finite = "every input must be a finite number";

// One output of a solved case: a number or a text.
struct Output {
  const char* name;
  std::variant<double, const char*> value;
};

// The line of a solved outcome with these outputs, in order, and a residual of 0.
inline std::string solved(std::initializer_list<Output> outputs) {
  std::string text;
  for (const Output& output : outputs) {
    if (!text.empty()) text += ' ';
    const double* number = std::get_if<double>(&output.value);
    const json::Value value =
        number != nullptr ? json::Value::number(*number) : json::Value(std::get<const char*>(output.value));
    text += std::string(output.name) + "=" + json::write(value);
  }
  return text;
}

// The outcome as one line; a solved outcome also names a residual other than 0.
inline std::string outcome_text(const pack::ProcOutcome& out) {
  if (out.is_refused()) return refused(out.refused().message);
  if (!out.is_solved()) return "failed";
  std::string text;
  for (const auto& [name, value] : out.solved().outputs) {
    if (!text.empty()) text += ' ';
    text += name + "=" + json::write(value);
  }
  if (out.solved().residual != 0.0) text += " residual " + procedures::residual_text(out.solved().residual);
  return text;
}

inline void expect_cases(const std::vector<Case>& cases) {
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    py::ArgMap args;
    for (const auto& [name, value] : c.inputs) args.emplace(name, value);
    pack::ProcOutcome out;
    procedures::dispatch(out, c.key, args);
    EXPECT_EQ(outcome_text(out), c.expected) << "case " << k << " (" << c.key << ")";
  }
}

struct AnswerCase {
  const char* request;
  const char* answer;
};

inline void expect_answers(const std::vector<AnswerCase>& cases) {
  for (const AnswerCase& c : cases)
    EXPECT_EQ(engine::solve_json(electronics_engineering::model(), c.request), c.answer) << c.request;
}

// ---------------------------------------------------------------------------------
// Answers as lines, and the work of a body

// A request for the capability with these inputs, each a text as the desktop sends it.
inline std::string request(std::string_view key, std::initializer_list<std::pair<const char*, const char*>> inputs) {
  json::Object given;
  for (const auto& [name, value] : inputs) given.append(name, json::Value(value));
  return json::write(json::Value(json::Object{{"key", json::Value(key)}, {"inputs", json::Value(std::move(given))}}));
}

// A number written as solved() writes it, whatever the digits of the answer's text.
inline std::string number_line(const json::Value& value) {
  return value.is_number() ? json::write(json::Value::number(*value.to_double())) : json::write(value);
}

// The answer to a request through the engine's JSON entry as one line: a solved answer
// as "value=" with its value, then its values as solved() writes them; any other outcome
// as the outcome and the message ("INVALID_INPUT: Name: message.").
inline std::string answer_line(std::string_view request_text) {
  const std::string text = engine::solve_json(electronics_engineering::model(), request_text);
  const json::Value answer = json::parse(text).value();
  const std::string outcome = answer.find("outcome")->as_string();
  if (outcome != "SOLVED") return outcome + ": " + answer.find("message")->as_string();
  std::string line = "value=" + number_line(*answer.find("value"));
  for (const json::Value& entry : answer.find("values")->as_array())
    line += " " + entry.as_array()[0].as_string() + "=" + number_line(entry.as_array()[1]);
  return line;
}

// The line of a solved answer with this value and these values, a line of solved().
inline std::string answered(double value, const std::string& values) {
  return "value=" + json::write(json::Value::number(value)) + " " + values;
}

struct AnswerLineCase {
  std::string request;
  std::string expected;
};

inline void expect_answer_lines(const std::vector<AnswerLineCase>& cases) {
  for (const AnswerLineCase& c : cases) EXPECT_EQ(answer_line(c.request), c.expected) << c.request;
}

// The work that one run of a capability's body counts on these inputs, without the
// wrapper's second run; an optional input left out takes its default.
inline std::uint64_t body_work(std::string_view key, const Inputs& inputs) {
  const procedures::Entry* entry = procedures::find_entry(key);
  if (entry == nullptr || !entry->built()) return 0;
  std::vector<py::PyValue> values;
  for (const procedures::InputSpec& spec : entry->inputs()) {
    auto given =
        std::find_if(inputs.begin(), inputs.end(), [&](const auto& input) { return spec.name == input.first; });
    values.push_back(given != inputs.end() ? py::from_proc_arg(given->second) : spec.default_value());
  }
  const std::uint64_t before = py::work_counter;
  (void)entry->body(values);
  return py::work_counter - before;
}

struct WorkCase {
  const char* key;
  Inputs inputs;
  std::uint64_t work;
};

inline void expect_body_work(const std::vector<WorkCase>& cases) {
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(body_work(cases[k].key, cases[k].inputs), cases[k].work) << "case " << k << " (" << cases[k].key << ")";
}

// The answer to a request of the key with these inputs (a JSON object text) as one line:
// a solved answer as "SOLVED", its value and unit, a colon and its outputs as solved()
// writes them ("SOLVED 2.0 V: G=-10.0 Vout=2.0"; a non-finite value is "null"), any
// other answer as its outcome, a colon and its message.
inline std::string request_line(std::string_view key, std::string_view inputs) {
  const std::string request =
      std::string(R"({"key":")") + std::string(key) + R"(","inputs":)" + std::string(inputs) + R"(,"target":null})";
  const auto parsed = json::parse(engine::solve_json(electronics_engineering::model(), request));
  if (!parsed.ok()) return "unreadable answer";
  const json::Value& answer = parsed.value();
  const std::string outcome = answer.find("outcome")->as_string();
  if (outcome != "SOLVED") return outcome + ": " + answer.find("message")->as_string();
  std::string line = outcome + " " + json::write(*answer.find("value"));
  if (const json::Value* unit = answer.find("unit"); unit->is_string() && !unit->as_string().empty())
    line += " " + unit->as_string();
  line += ":";
  for (const json::Value& output : answer.find("values")->as_array())
    line += " " + output.as_array()[0].as_string() + "=" + json::write(output.as_array()[1]);
  return line;
}

// The line of an answer to a failed computation.
inline const std::string internal_error_line =
    "INTERNAL_ERROR: Internal error: this is a defect in the engine, not a property of your question. Please report "
    "it with the question.";

struct RequestCase {
  const char* key;
  const char* inputs;  // a JSON object of the request's inputs
  std::string expected;
};

inline void expect_request_lines(const std::vector<RequestCase>& cases) {
  for (const RequestCase& c : cases) EXPECT_EQ(request_line(c.key, c.inputs), c.expected) << c.key << " " << c.inputs;
}

}  // namespace domain_test
