// Figures: the answer cache key.

#include "zelq/figures/cache_key.hpp"

namespace figures {

// Serializes the request's "key", "inputs" and "target" members as a three-element array, in that
// order. A missing member takes a default json::Value, so requests that differ only in other
// members share a key.
std::string figure_cache_key(const json::Value& request) {
  json::Array key;
  for (const char* name : {"key", "inputs", "target"}) {
    const json::Value* member = request.find(name);
    key.push_back(member != nullptr ? *member : json::Value());
  }
  return json::write(json::Value(std::move(key)));
}

}  // namespace figures
