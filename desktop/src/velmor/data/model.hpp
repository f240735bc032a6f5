#pragma once
// The model catalogue of each installed model: titles, purposes, equations and their
// formula trees, conditions, outputs and worked examples of the capabilities, read from
// the text compiled into the program once per process, on first use, and then shared
// read-only by every thread.
//
// The text is part of the program, yet a defect in it is not reported: the model's data
// is then empty, every lookup finds nothing and each caller falls back (the family
// catalogue, by contrast, stops the program).

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>

#include "velmor/data/models.hpp"
#include "velmor/data/records.hpp"

namespace data {

// A model's data, filled at most once.
struct ModelSlot {
  std::once_flag filled;
  ModelData data;
};

// One slot per entry of MODELS, in the same order; created on first use.
std::array<ModelSlot, MODELS.size()>& model_slots();

// The data of the installed model at this position of MODELS, read on the first call.
const ModelData& model(std::size_t position);

// Fills the slot from the text on the first call; a thread that calls while another
// fills it waits, and the text is read once.
const ModelData& fill_slot(ModelSlot& slot, const std::function<std::string_view()>& text);

// Reads a catalogue text; any defect (malformed JSON, a missing required member, a
// member of the wrong type or given twice, a root that is no object, text after it)
// gives the empty ModelData.
ModelData read_model_data(std::string_view text);

// Lookups by exact key; none when absent.
const CapData* find_capability(const ModelData& data, std::string_view key);
const Explain* find_explain(const ModelData& data, std::string_view key);
// The first output with this symbol, in list order.
const Output* find_output(const CapData& capability, std::string_view symbol);

}  // namespace data
