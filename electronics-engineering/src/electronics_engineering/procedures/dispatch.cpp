// The dispatcher: the tables of the model's 92 capabilities, fixed in the program, and
// the call of one capability's body and wrapper.
//
// A capability is declared once, in the table at the end of its topic's source file:
// its key, which is also its body's name, and its inputs named in the order of the
// body's parameters (the order of the model data's inputs), an optional one with its
// default. The compiler checks that the names are as many as the body's parameters, and
// warns of a body left out of its table; a test checks the names against the model data.
//
//   // procedures/bjt.cpp
//   #include "electronics_engineering/procedures/body.hpp"
//
//   namespace procedures {
//   namespace {
//   using namespace body;
//
//   V elx_bjt_fixed_bias(V VCC, V RB, V RC, V beta, V VBE) {
//     check_positive("VCC, RB, RC, beta and VBE", {VCC, RB, RC, beta, VBE});
//     ...
//   }
//
//   }  // namespace
//
//   std::span<const Entry> bjt_procedures() {
//     static constexpr Entry table[] = {
//         PROCEDURE(elx_bjt_fixed_bias, {"VCC", "RB", "RC", "beta", "VBE"}),
//         PROCEDURE(elx_bjt_collector_feedback_bias,
//                   {"VCC", "RC", "RF", "beta", "VBE", optional_float("RE", 0.0)}),
//     };
//     return table;
//   }
//
//   }  // namespace procedures
//
// Building a capability moves its line from the list of those not built yet below into
// its topic's table, not_built("key", ...) becoming PROCEDURE(key, ...); a new topic file
// declares its table in procedures.hpp and adds it to the topics here.

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/procargs.hpp"

namespace procedures {

py::PyValue InputSpec::default_value() const {
  switch (default_kind) {
    case Default::Float: return py::PyValue::from_float(float_default);
    case Default::Int: return py::PyValue::integer(int_default);
    case Default::Required: break;
  }
  zelq::stop_thread("the default of a required input");
}

namespace {

// The capabilities whose bodies are not built yet, by catalogue topic: they answer Failed.
std::span<const Entry> not_built_procedures() {
  static constexpr Entry table[] = {
      // Active filters and oscillators
      not_built("elx_butterworth_section_q", {"n"}),
      not_built("elx_chebyshev_sections", {"n", "ripple"}),
      not_built("elx_filter_order", {"ftype", "fp", "fs", "Ap", "As"}),
      not_built("elx_first_order_active_lowpass", {"R1", "Rf", "C", "f"}),
      not_built("elx_mfb_bandpass", {"R1", "R2", "R3", "C1", "C2"}),
      not_built("elx_mfb_lowpass", {"R1", "R2", "R3", "C1", "C2"}),
      not_built("elx_sallen_key_equal_component_design", {"fc", "Q", "C"}),
      not_built("elx_sallen_key_highpass", {"C1", "C2", "R1", "R2", "K"}),
      not_built("elx_sallen_key_lowpass", {"R1", "R2", "C1", "C2", "K"}),
      // Data converters
  };
  return table;
}

constexpr TopicTable topics[] = {
    &bjt_procedures,
    &cmos_procedures,
    &data_converter_procedures,
    &diodes_procedures,
    &mosfet_procedures,
    &op_amp_procedures,
    &oscillator_procedures,
    &power_supply_procedures,
    &semiconductor_procedures,
    &timing_procedures,
    &not_built_procedures,
};

}  // namespace

std::span<const TopicTable> dispatch_topics() { return topics; }

const Entry* find_entry(std::string_view key) {
  for (const TopicTable topic : topics)
    for (const Entry& candidate : topic())
      if (candidate.key == key) return &candidate;
  return nullptr;
}

void dispatch(engine::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
  const Entry* found = find_entry(key);
  if (found == nullptr || !found->built()) {
    out.set_failed();
    return;
  }
  // The dispatcher does not judge an argument's variant: a text where a number is
  // expected reaches the body as a Str, and the body's checks decide.
  std::vector<py::PyValue> values;
  values.reserve(found->input_count);
  for (const InputSpec& input : found->inputs()) {
    const auto given = args.find(std::string(input.name));
    if (given != args.end()) {
      values.push_back(py::from_proc_arg(given->second));
    } else if (!input.required()) {
      values.push_back(input.default_value());
    } else {
      out.set_failed();
      return;
    }
  }
  wrap(out, found->body(values), args, *found);
}

}  // namespace procedures
