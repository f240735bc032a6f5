#pragma once
// The desktop's one way of finding capabilities by words: the engine's ranked hits, each
// titled and placed under its topic as the family catalogue lists it, in the desktop's
// own order and cut to the limit. A one-entry cache answers the repeat of the last query
// (the side panel asks again in every frame) without searching again.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/search/engine.hpp"

namespace search {

// A capability found by a search or named by a question reading. A hit owns its texts;
// model_id refers to the model table, which lives as long as the program.
struct CapabilityHit {
  std::string key;
  std::string title;       // the catalogue's title, else the engine's name, else the key
  std::string topic;       // the catalogue topic listing it, else the engine's topic
  std::string model_name;  // the model's display name, else its id
  std::string_view model_id;
  float score = 0.0f;
  bool operator==(const CapabilityHit&) const = default;
};

// The last search's query (leading white space removed, trailing kept), limit and final
// hits. A new entry is built whole outside the lock and swapped in, so a reader never
// sees one half written; the lock is held only to compare and copy, and to swap.
class SearchCache {
 public:
  std::optional<std::vector<CapabilityHit>> find(std::string_view query, std::size_t limit) const;
  void store(std::string query, std::size_t limit, std::vector<CapabilityHit> hits);

 private:
  struct Entry {
    std::string query;
    std::size_t limit = 0;
    std::vector<CapabilityHit> hits;
  };
  mutable std::mutex mutex_;
  std::unique_ptr<const Entry> entry_;
};

// The one cache of the process.
SearchCache& process_cache();

// At most limit hits, best first: score descending, then model id, then key. A query of
// white space only gives none without asking the engine; an engine reply that is not an
// array of hits gives none, and is cached like any other result.
std::vector<CapabilityHit> search(std::string_view query, std::size_t limit);
std::vector<CapabilityHit> search(std::string_view query, std::size_t limit, const Engine& engine, SearchCache& cache);

// A hit with its title, topic and model name from the family catalogue.
CapabilityHit make_hit(std::string_view model_id, std::string_view key, std::string_view name, std::string_view topic,
                       float score);

}  // namespace search
