#pragma once
// The process-wide cache of search indexes: ask::index hands out shared references to the
// immutable index of a pack, building it on a miss. Entries are keyed by the pack's address
// and the model fingerprint, so a pack whose capabilities change at the same address is
// indexed anew; at most 64 entries are kept, the oldest dropped first.
//
// The lock is held only to scan, take a reference and append; never while fingerprinting
// or building, so a slow build never blocks a hit. Two calls that miss at the same time
// both build and both store; later calls take the older entry.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "zelq/ask/search/index.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// SipHash-1-3 with the zero key over: the model id, 0xFF, the version, 0xFF, the form count
// (u64 little-endian), each relation key and 0xFF, then per procedure its key and 0xFF, its
// name and 0xFF, its template count and its input count (u64 each). Meanings, methods and
// questions do not enter it.
std::uint64_t model_fingerprint(const pack::Pack& pack);

class IndexCache {
 public:
  static constexpr std::size_t capacity = 64;

  // The pack's index, from the cache or newly built. Never fails.
  std::shared_ptr<const SearchIndex> get(const pack::Pack& pack);

  // A cache that an exception left while it held the lock is failed: it is never read or
  // written again, and every call builds an index that no cache holds.
  bool failed() const;
  void mark_failed();

  std::size_t size() const;
  // How many indexes this cache has built (misses and calls on a failed cache).
  std::size_t builds() const { return builds_.load(); }

 private:
  struct Entry {
    const pack::Pack* pack;
    std::uint64_t fingerprint;
    std::shared_ptr<const SearchIndex> index;
  };

  // Runs the step under the lock; an exception leaving it marks the cache failed and goes
  // on to the thread root.
  template <class Step>
  auto locked(Step step) const;

  mutable std::mutex mutex_;
  mutable bool failed_ = false;
  std::deque<Entry> entries_;  // oldest first
  std::atomic<std::size_t> builds_{0};
};

// The one process-wide cache, and the shared index of the pack from it.
IndexCache& process_index_cache();
std::shared_ptr<const SearchIndex> index(const pack::Pack& pack);

}  // namespace ask
