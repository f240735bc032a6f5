#pragma once
// The key of the answer cache, which keeps a solved answer for the figures drawn from it.

#include <string>

#include "zelq/platform/json.hpp"

namespace engine {

// The text that identifies a request for the answer cache: the compact JSON text of
// [request "key", request "inputs", request "target"], an absent member written as null.
// Numbers keep their exact text and members their order, so requests that differ only in
// the order of their inputs have different keys.
std::string answer_cache_key(const json::Value& request);

// The same text written over `key`, whose room is used again.
void write_answer_cache_key(std::string& key, const json::Value& request);

}  // namespace engine
