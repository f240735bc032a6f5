#pragma once
// Sorting and de-duplicating lists of texts in byte order, shared by the search index and
// the question reader.

#include <string>
#include <string_view>
#include <vector>

namespace ask {

// Lists of at most this many texts are sorted by insertion.
inline constexpr std::size_t small_list_size = 20;

// Sorts in place in ascending byte order (capitals before small letters, a text before every
// longer text that begins with it); stable.
void sort_strings(std::vector<std::string>& texts);

// The same order by insertion, for lists of at most small_list_size texts.
void sort_strings_small(std::vector<std::string>& texts);

// Removes every text equal to the one right before it, keeping the first of each run; on a
// sorted list this leaves each text once.
void dedup_strings(std::vector<std::string>& texts);

}  // namespace ask
