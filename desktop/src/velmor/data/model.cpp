/*
 * Keeps one lazily read ModelData per installed model. model() checks the position, then fill_slot
 * reads that model's catalogue text under call_once and stores the result in the slot. The slots
 * are a function-local static, so the references returned live for the rest of the program. The
 * find_ lookups return pointers into that data, or null.
 */
#include "velmor/data/model.hpp"

#include <algorithm>

#include "zelq/platform/json.hpp"
#include "zelq/platform/json_records.hpp"
#include "zelq/platform/result.hpp"

namespace data {

std::array<ModelSlot, MODELS.size()>& model_slots() {
  static std::array<ModelSlot, MODELS.size()> slots;
  return slots;
}

const ModelData& fill_slot(ModelSlot& slot, const std::function<std::string_view()>& text) {
  // Should the read throw, call_once leaves the flag unset, so the next call tries again.
  std::call_once(slot.filled, [&] { slot.data = read_model_data(text()); });
  return slot.data;
}

const ModelData& model(std::size_t position) {
  if (position >= MODELS.size()) zelq::stop_thread("data::model: no installed model at this position");
  return fill_slot(model_slots()[position], MODELS[position].catalogue_text);
}

ModelData read_model_data(std::string_view text) {
  // The record mapper would also take a record written as an array; the root must be an
  // object.
  if (json::Reader(text).peek_next() != json::Reader::Next::Object) return {};
  auto read = json::read_as<ModelData>(text);
  return read.ok() ? std::move(read).value() : ModelData{};
}

const CapData* find_capability(const ModelData& data, std::string_view key) {
  auto found = data.caps.find(key);
  return found == data.caps.end() ? nullptr : &found->second;
}

const Explain* find_explain(const ModelData& data, std::string_view key) {
  auto found = data.explain.find(key);
  return found == data.explain.end() ? nullptr : &found->second;
}

const Output* find_output(const CapData& capability, std::string_view symbol) {
  auto found = std::find_if(capability.outputs.begin(), capability.outputs.end(),
                            [&](const Output& output) { return output.symbol == symbol; });
  return found == capability.outputs.end() ? nullptr : &*found;
}

}  // namespace data
