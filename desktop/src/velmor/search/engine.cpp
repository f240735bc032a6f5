/*
 * Builds, once per process, the engine record that points at the library's own search and question
 * reader.
 */
#include "velmor/search/engine.hpp"

#include "zelq/ask/read/question.hpp"
#include "zelq/ask/search/search.hpp"

namespace search {

const Engine& installed_engine() {
  static const Engine engine{&ask::search, &ask::ask_question};
  return engine;
}

}  // namespace search
