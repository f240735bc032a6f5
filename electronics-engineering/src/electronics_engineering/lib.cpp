#include "electronics_engineering/lib.hpp"

#include <atomic>
#include <mutex>
#include <string>

#include "electronics_engineering/model_data.hpp"
#include "zelq/platform/result.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/value.hpp"

namespace electronics_engineering {

namespace {

std::mutex build_mutex;
std::atomic<bool> built{false};
// Owned by the process for its whole life and never freed: callers hold plain
// references to it from any thread.
const pack::Pack* domain = nullptr;

}  // namespace

std::string_view model_id() { return "electronics_engineering"; }

void init_model() {
  std::lock_guard<std::mutex> lock(build_mutex);
  if (built.load(std::memory_order_relaxed)) return;
  pack::Result<pack::Pack> loaded = pack::load_pack(model_data_text());
  // The model data is part of the program: only a defective build fails here.
  if (!loaded.ok()) zelq::stop_thread("the bundled model data is valid: " + py::debug_quoted(loaded.error().text));
  auto* made = new pack::Pack(std::move(loaded).value());
  made->dispatch = &procedures::dispatch;
  domain = made;
  built.store(true, std::memory_order_release);
}

void force_model() {
  if (!built.load(std::memory_order_acquire)) init_model();
}

const pack::Pack& model() {
  force_model();
  return *domain;
}

}  // namespace electronics_engineering
