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
//     CHECK_POSITIVE(VCC, RB, RC, beta, VBE);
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
// A new capability adds its line to its topic's table; a new topic file declares its
// table in procedures.hpp and adds it to the topics here.

#include <algorithm>

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/platform/thread_cache.hpp"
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

constexpr TopicTable topics[] = {
    &active_filter_procedures,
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
};

}  // namespace

std::span<const TopicTable> dispatch_topics() { return topics; }

namespace {

const Entry* search_tables(std::string_view key) {
  for (const TopicTable topic : topics)
    for (const Entry& candidate : topic())
      if (candidate.key == key) return &candidate;
  return nullptr;
}

}  // namespace

// A thread mostly calls one capability many times in a row (a figure's sweep, a repeated
// request), so it keeps the entries it found last. The tables are fixed, so a kept entry
// never goes stale, and it is kept under its own key text, which lives as long as it.
const Entry* find_entry(std::string_view key) {
  thread_local zelq::ThreadCache<std::string_view, const Entry*, 8> kept;
  if (const Entry* const* found = kept.find(key)) return *found;
  const Entry* found = search_tables(key);
  if (found != nullptr) kept.put(found->key, found);
  return found;
}

// The dispatcher does not judge an argument's variant: a text where a number is expected
// reaches the body as a Str, and the body's checks decide.
std::optional<std::span<py::PyValue>> body_arguments(const py::ArgMap& args, const Entry& entry, Arguments& values) {
  std::size_t count = 0;
  for (const InputSpec& input : entry.inputs()) {
    const auto given = args.find(input.name);
    if (given != args.end()) {
      values[count++] = py::from_proc_arg(given->second);
    } else if (input.required()) {
      return std::nullopt;
    } else {
      values[count++] = input.default_value();
    }
  }
  return std::span<py::PyValue>(values.data(), count);
}

bool unchanging_arguments(std::span<const py::PyValue> values) {
  return std::all_of(values.begin(), values.end(), [](const py::PyValue& value) {
    return value.is_float() || value.is_int() || value.is_bigint() || value.is_bool() || value.is_str() ||
           value.is_none();
  });
}

void dispatch(pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
  const Entry* found = find_entry(key);
  if (found == nullptr || !found->built()) {
    out.set_failed();
    return;
  }
  Arguments room;
  const std::optional<std::span<py::PyValue>> values = body_arguments(args, *found, room);
  if (!values) {
    out.set_failed();
    return;
  }
  // The body takes its arguments over, so the check's copies are made first.
  Arguments copies;
  std::optional<std::span<py::PyValue>> same;
  if (unchanging_arguments(*values)) {
    std::copy(values->begin(), values->end(), copies.begin());
    same = std::span<py::PyValue>(copies.data(), values->size());
  }
  wrap(out, found->body(*values), args, *found, same);
}

}  // namespace procedures
