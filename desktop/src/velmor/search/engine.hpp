#pragma once
// How the desktop's search and question glue reach the engine: two calls, the capability
// search and the question reader, kept as plain function pointers so that tests can
// feed the replies of their choice and count the calls.

#include <cstddef>
#include <string>
#include <string_view>

#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace search {

struct Engine {
  // Query and limit to the JSON text of an array of hits, best first.
  std::string (*search)(const pack::Pack& pack, std::string_view query, std::size_t limit);
  // A question in words to the reader's reply object.
  json::Value (*ask_question)(const pack::Pack& pack, std::string_view question);
};

// The engine's own search and question reader.
const Engine& installed_engine();

}  // namespace search
