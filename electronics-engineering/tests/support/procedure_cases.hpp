#pragma once
// Table-driven calls of a capability, at two levels:
//   - through the dispatcher: each case gives the inputs and the expected outcome as one
//     line of text, the outputs written as the answer's JSON writes them ("R=150.0
//     P_R=0.06", exponents without leading zeros: "2.5e-6"), a refusal as "refused: "
//     and its message;
//   - through the engine's JSON entry: a request as the desktop writes it and the answer
//     JSON byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zelq/solve/engine.hpp"
#include "electronics_engineering/lib.hpp"
#include "zelq/platform/json.hpp"
#include "electronics_engineering/procedures/procedures.hpp"

namespace procedure_cases {

using Inputs = std::vector<std::pair<const char*, py::ProcArg>>;

struct Case {
  const char* key;
  Inputs inputs;
  std::string expected;
};

inline py::ProcArg f(double x) { return py::ProcArg::from_float(x); }
inline py::ProcArg i(std::int64_t n) { return py::ProcArg::from_int(n); }
inline py::ProcArg s(const char* text) { return py::ProcArg::from_str(text); }

inline std::string refused(const std::string& message) { return "refused: " + message; }

// The outcome as one line; a solved outcome also names a residual other than 0.
inline std::string outcome_text(const engine::ProcOutcome& out) {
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
    engine::ProcOutcome out;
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

}  // namespace procedure_cases
