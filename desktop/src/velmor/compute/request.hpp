#pragma once
// The bridge from a capability form to the engine: the form becomes the engine's JSON
// request, written as text and handed to the engine's JSON entry on the calling thread;
// the answer text comes back and is read into what the window shows.
//
// Values always travel as texts ("12 V", "4"), never as JSON numbers; the input echo
// keeps them as the explanation templates want them (numbers as numbers).

#include <chrono>
#include <string>
#include <string_view>

#include "velmor/compute/answer.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/data/models.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace compute {

struct EngineRequest {
  std::string text;        // compact {"key", "inputs", "target"}
  json::Value input_echo;  // {symbol: {"value", "unit"}} of the rows sent, in row order
};

// The request of the form's key, rows and target. A row is left out when its trimmed
// value is empty or when it is the form's target.
EngineRequest build_request(const CapabilityForm& form);

// A trimmed value as the explanation reads it: a boolean of a boolean row, an integer
// with its digits kept, a finite float, else the text itself.
json::Value echo_value(std::string_view value, pack::InputType type);

// Milliseconds from start to end as a float; 0 when the clock went backwards.
double elapsed_ms(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end);

// The engine's JSON entry: request text in, answer text out.
using SolveJson = std::string (*)(const pack::Pack& domain, std::string_view request_text);

struct RequestResult {
  ShownAnswer answer;
  std::string request_text;  // exactly what the engine was given; also the figure request
};

// Computes the form with the model's engine on the calling thread and times only the
// engine's call. Afterwards the thread's answer cache holds the answer when it was
// solved and is empty otherwise, so the figure step must follow on this thread.
RequestResult run_request(const data::ModelEntry& entry, const CapabilityForm& form);
RequestResult run_request(const data::ModelEntry& entry, const CapabilityForm& form, SolveJson solve);

}  // namespace compute
