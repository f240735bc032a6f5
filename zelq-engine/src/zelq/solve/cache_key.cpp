#include "zelq/solve/cache_key.hpp"

namespace engine {

// The compact text of [key, inputs, target], written member by member so that the
// request's values are not copied into an array first.
void write_answer_cache_key(std::string& key, const json::Value& request) {
  key.assign(1, '[');
  bool first = true;
  for (const char* name : {"key", "inputs", "target"}) {
    if (!first) key += ',';
    first = false;
    const json::Value* member = request.find(name);
    if (member != nullptr) {
      json::write_to(key, *member);
    } else {
      key += "null";
    }
  }
  key += ']';
}

// Written into the thread's scratch text, whose room stays from one request to the
// next, so that the key itself is allocated once at its final length instead of growing
// step by step.
std::string answer_cache_key(const json::Value& request) {
  thread_local std::string key;
  write_answer_cache_key(key, request);
  return key;
}

}  // namespace engine
