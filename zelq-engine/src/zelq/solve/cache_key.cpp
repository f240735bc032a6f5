#include "zelq/solve/cache_key.hpp"

namespace engine {

// The compact text of [key, inputs, target], written member by member so that the
// request's values are not copied into an array first.
std::string answer_cache_key(const std::array<const json::Value*, 3>& members) {
  std::string key(1, '[');
  for (const json::Value* member : members) {
    if (key.size() > 1) key += ',';
    if (member != nullptr) {
      json::write_to(key, *member);
    } else {
      key += "null";
    }
  }
  key += ']';
  return key;
}

std::string answer_cache_key(const json::Value& request) {
  std::array<const json::Value*, 3> members{};
  for (std::size_t i = 0; i < members.size(); ++i) members[i] = request.find(figure_key_members[i]);
  return answer_cache_key(members);
}

}  // namespace engine
