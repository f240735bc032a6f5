/*
 * Keeps a short list of built search indexes, each tied to a pack's address and a SipHash-1-3
 * fingerprint of its model. get scans the list under the mutex, builds outside it on a miss, then
 * appends and drops the front entry when full. Every locked step runs through locked, so an
 * escaping exception sets failed_. After that, lookups find nothing and new builds are no longer
 * stored.
 */
#include "zelq/ask/search/index_cache.hpp"

#include "zelq/ask/search/siphash.hpp"

namespace ask {
namespace {

constexpr std::uint8_t separator = 0xFF;

// The 0xFF after each text keeps neighbouring fields apart, so model "ab" with version "c" hashes
// differently from model "a" with version "bc".
void write_text(SipHasher& hasher, std::string_view text) {
  hasher.write(text);
  hasher.write_byte(separator);
}

}  // namespace

std::uint64_t model_fingerprint(const pack::Pack& pack) {
  SipHasher hasher(1, 3);
  write_text(hasher, pack.model);
  write_text(hasher, pack.version);
  hasher.write_u64_le(pack.forms.size());
  for (const pack::Relation& relation : pack.relations) write_text(hasher, relation.key);
  for (const pack::Procedure& procedure : pack.procedures) {
    write_text(hasher, procedure.key);
    write_text(hasher, procedure.name);
    hasher.write_u64_le(procedure.templates.size());
    hasher.write_u64_le(procedure.inputs.size());
  }
  return hasher.finish();
}

template <class Step>
auto IndexCache::locked(Step step) const {
  std::lock_guard<std::mutex> guard(mutex_);
  try {
    return step();
  } catch (...) {
    failed_ = true;
    throw;
  }
}

std::shared_ptr<const SearchIndex> IndexCache::get(const pack::Pack& pack) {
  const std::uint64_t fingerprint = model_fingerprint(pack);
  std::shared_ptr<const SearchIndex> cached = locked([&]() -> std::shared_ptr<const SearchIndex> {
    if (failed_) return nullptr;
    for (const Entry& entry : entries_)
      if (entry.pack == &pack && entry.fingerprint == fingerprint) return entry.index;
    return nullptr;
  });
  if (cached) return cached;

  // builds_ is atomic and counted outside the lock, so it also counts builds made after the cache
  // has failed and never stored.
  auto built = std::make_shared<const SearchIndex>(build_index(pack));
  builds_.fetch_add(1);
  locked([&] {
    if (failed_) return;
    // Eviction comes before the push, so the deque never exceeds capacity: at 64 entries the
    // oldest goes and the new one makes 64 again.
    if (entries_.size() >= capacity) entries_.pop_front();
    entries_.push_back(Entry{&pack, fingerprint, built});
  });
  return built;
}

bool IndexCache::failed() const {
  return locked([&] { return failed_; });
}

void IndexCache::mark_failed() {
  locked([&] { failed_ = true; });
}

std::size_t IndexCache::size() const {
  return locked([&] { return entries_.size(); });
}

IndexCache& process_index_cache() {
  static IndexCache cache;
  return cache;
}

std::shared_ptr<const SearchIndex> index(const pack::Pack& pack) { return process_index_cache().get(pack); }

}  // namespace ask
