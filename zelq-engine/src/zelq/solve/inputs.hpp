#pragma once
// The first half of the procedure runner, shared by the solver (engine.cpp) and the input
// reading (inputs.cpp): every given input read, then the required ones not given. The
// public readers of quantities are declared in engine.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/runtime/procarg.hpp"
#include "zelq/solve/engine.hpp"

namespace engine {

// What the runner holds once every given input was read.
struct ReadInputs {
  // The numbers in order of first appearance, each with its latest value: the answer's
  // si as it stands.
  std::vector<SiEntry> si;
  py::ArgMap args;
  // Bit i set: the procedure's input i was given (the first 64 inputs only).
  std::uint64_t given = 0;
};

// Reads the given inputs in order; the first that fails decides the answer: an input the
// procedure does not have, a value that does not read as its type, or a type that only a
// compiled procedure takes.
zelq::Result<ReadInputs, Answer> read_inputs(const pack::Pack& domain, const pack::Procedure& procedure,
                                             std::string_view key, const std::vector<lib::NamedInput>& inputs);

// "NEEDS_INPUT" naming every required input that was not given, at once and in the
// procedure's order; none when all were given.
std::optional<Answer> missing_inputs_answer(const pack::Procedure& procedure, std::string_view key,
                                            const ReadInputs& read);

}  // namespace engine
