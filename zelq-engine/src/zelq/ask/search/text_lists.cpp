/*
 * Provides byte-order sorting and de-duplication: sort_strings uses std::stable_sort,
 * sort_strings_small inserts each text left of every larger one, and dedup_strings drops adjacent
 * duplicates with std::unique.
 */
#include "zelq/ask/search/text_lists.hpp"

#include <algorithm>
#include <utility>

namespace ask {

// std::string compares through char_traits<char>, which orders bytes as unsigned values.
void sort_strings(std::vector<std::string>& texts) {
  if (texts.size() < 2) return;
  std::stable_sort(texts.begin(), texts.end());
}

void sort_strings_small(std::vector<std::string>& texts) {
  for (std::size_t i = 1; i < texts.size(); ++i) {
    std::string moving = std::move(texts[i]);
    std::size_t j = i;
    // The strict < stops at an equal text, so equal texts keep their order and the sort stays
    // stable.
    for (; j > 0 && moving < texts[j - 1]; --j) texts[j] = std::move(texts[j - 1]);
    texts[j] = std::move(moving);
  }
}

void dedup_strings(std::vector<std::string>& texts) { texts.erase(std::unique(texts.begin(), texts.end()), texts.end()); }


}  // namespace ask
