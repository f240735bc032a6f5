#pragma once
// The key of the answer cache, which keeps a solved answer for the figures drawn from it.

#include <array>
#include <string>

#include "zelq/platform/json.hpp"

namespace engine {

// The members of a request that its figure key is made of, in the key's order: "key",
// "inputs" and "target".
inline constexpr std::array<std::string_view, 3> figure_key_members = {"key", "inputs", "target"};

// The text that identifies a request for the answer cache: the compact JSON text of
// [request "key", request "inputs", request "target"], an absent member written as null.
// Numbers keep their exact text and members their order, so requests that differ only in
// the order of their inputs have different keys.
std::string answer_cache_key(const json::Value& request);

// The same text from the three members themselves, an absent one given as null.
std::string answer_cache_key(const std::array<const json::Value*, 3>& members);

}  // namespace engine
