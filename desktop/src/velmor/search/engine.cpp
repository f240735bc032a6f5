#include "velmor/search/engine.hpp"

#include "zelq/ask/search.hpp"

namespace search {
namespace {

// The engine has no question reader yet: every question comes back unread, the way the
// reader answers a question that no capability reads, so the desktop offers the closest
// capabilities of its own search instead.
json::Value no_question_reader(const pack::Pack&, std::string_view) {
  return json::Value(json::Object{
      {"outcome", json::Value("UNRECOGNIZED_FORMAT")},
      {"capability", json::Value()},
      {"inputs", json::Value(json::Object{})},
      {"target", json::Value()},
      {"message", json::Value("")},
  });
}

}  // namespace

const Engine& installed_engine() {
  static const Engine engine{&ask::search, &no_question_reader};
  return engine;
}

}  // namespace search
