#pragma once
// The re module: compiled patterns, matches and the per-thread pattern cache.

#include <cstddef>
#include <string>

#include "py/value.hpp"

namespace pyre {

// The source text of a Pattern value.
const std::string& pattern_source(const py::PyValue& pattern);

// The whole match of a Match value: its span in characters from the start of the
// subject, and the matched text.
struct MatchSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
};
MatchSpan whole_match(const py::PyValue& match);

}  // namespace pyre
