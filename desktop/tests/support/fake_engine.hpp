#pragma once
// An engine for the search and question glue whose replies the test sets and whose calls
// it counts. The engine is reached through plain function pointers, so the fake keeps
// its state in one process-wide record; reset() starts a test afresh. Besides, the keys
// of a search's hits (keys_of), which the tests of that glue compare.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor/search/engine.hpp"
#include "velmor/search/search.hpp"
#include "zelq/ask/search/search.hpp"

namespace fake_engine {

struct State {
  std::string search_reply = "[]";
  json::Value ask_reply;
  bool real_search = false;                                   // forward searches to the engine's own search
  std::vector<std::pair<std::string, std::size_t>> searches;  // query and limit of each call
  std::vector<std::string> questions;
};

inline State state;

inline void reset() { state = State{}; }

inline std::string search(const pack::Pack& pack, std::string_view query, std::size_t limit) {
  state.searches.emplace_back(query, limit);
  return state.real_search ? ask::search(pack, query, limit) : state.search_reply;
}

inline json::Value ask_question(const pack::Pack&, std::string_view question) {
  state.questions.emplace_back(question);
  return state.ask_reply;
}

inline const search::Engine engine{&search, &ask_question};

inline json::Value parse(std::string_view text) { return json::parse(text).value(); }

// The keys of a search's hits, in order.
inline std::vector<std::string> keys_of(const std::vector<search::CapabilityHit>& hits) {
  std::vector<std::string> keys;
  for (const search::CapabilityHit& hit : hits) keys.push_back(hit.key);
  return keys;
}

}  // namespace fake_engine
