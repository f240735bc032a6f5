#pragma once
// The capability search: a query as the user types it, ranked against the model's
// capabilities through the shared search index, returned as the compact JSON text of an
// array of hits {"key", "name", "kind", "topic", "score", "snippet"}, best first.
//
// The query is cut to 200 characters and at most 12 words; the last word counts as still
// being typed unless the query ends in white space. Numbers are not searched as words; a
// query holding a digit that no word finds ("555", "10-90") is looked for as text in the
// capability names instead. Never fails: a query that finds nothing gives "[]". Runs on
// the calling thread (the window's thread among them); only the index cache's lock is
// taken.

#include <cstddef>
#include <string>
#include <string_view>

#include "zelq/model/pack.hpp"

namespace ask {

inline constexpr std::size_t max_query_chars = 200;
inline constexpr std::size_t max_query_words = 12;
inline constexpr std::size_t max_snippet_chars = 160;

std::string search(const pack::Pack& pack, std::string_view query, std::size_t limit);

}  // namespace ask
