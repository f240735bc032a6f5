#include "velmor/search/search.hpp"

#include <algorithm>

#include "velmor/data/engine_json.hpp"
#include "velmor/data/family.hpp"
#include "velmor/data/models.hpp"
#include "zelq/platform/unicode.hpp"

namespace search {
namespace {

// Higher scores first; equal scores by model id, then key, byte for byte. Scores are
// never NaN (a finite double becomes a finite or infinite float), so this is a strict
// weak order.
bool ranks_before(const CapabilityHit& a, const CapabilityHit& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.model_id != b.model_id) return a.model_id < b.model_id;
  return a.key < b.key;
}

std::vector<CapabilityHit> read_hits(std::string_view reply) {
  std::vector<CapabilityHit> hits;
  const json::Value hits_json = json::parse(reply).value_or(json::Value());
  if (!hits_json.is_array()) return hits;
  for (const json::Value& item : hits_json.as_array()) {
    const json::Value* key = data::member_of_type(item, "key", json::Type::String);
    if (key == nullptr) continue;
    hits.push_back(make_hit(data::MODELS[0].id, key->as_string(), data::text_member(item, "name"),
                            data::text_member(item, "topic"), data::score_of(item.find("score"))));
  }
  return hits;
}

}  // namespace

std::optional<std::vector<CapabilityHit>> SearchCache::find(std::string_view query, std::size_t limit) const {
  std::lock_guard lock(mutex_);
  if (entry_ == nullptr || entry_->query != query || entry_->limit != limit) return std::nullopt;
  return entry_->hits;
}

void SearchCache::store(std::string query, std::size_t limit, std::vector<CapabilityHit> hits) {
  auto entry = std::make_unique<const Entry>(Entry{std::move(query), limit, std::move(hits)});
  std::lock_guard lock(mutex_);
  entry_.swap(entry);
  // The old entry is released after the lock, when `entry` goes out of scope.
}

SearchCache& process_cache() {
  static SearchCache cache;
  return cache;
}

std::vector<CapabilityHit> search(std::string_view query, std::size_t limit, const Engine& engine, SearchCache& cache) {
  // Trailing white space stays: the engine takes a last word without it as still being typed.
  const std::string_view looked_up = uni::trim_start(query);
  if (looked_up.empty()) return {};
  if (std::optional<std::vector<CapabilityHit>> cached = cache.find(looked_up, limit)) return *cached;

  const pack::Pack& domain = data::MODELS[0].model();
  std::vector<CapabilityHit> hits = read_hits(engine.search(domain, looked_up, limit));
  std::stable_sort(hits.begin(), hits.end(), ranks_before);
  if (hits.size() > limit) hits.resize(limit);
  cache.store(std::string(looked_up), limit, hits);
  return hits;
}

std::vector<CapabilityHit> search(std::string_view query, std::size_t limit) {
  return search(query, limit, installed_engine(), process_cache());
}

CapabilityHit make_hit(std::string_view model_id, std::string_view key, std::string_view name, std::string_view topic,
                       float score) {
  const std::vector<data::IndexModel>& catalogue = data::catalogue();
  CapabilityHit hit;
  hit.key = std::string(key);
  hit.model_id = model_id;
  if (std::optional<std::size_t> position = data::model_position(model_id)) hit.model_id = data::MODELS[*position].id;
  hit.score = score;
  if (std::optional<data::IndexCapability> listed = data::find_capability(catalogue, model_id, key)) {
    hit.title = std::string(listed->title);
    hit.topic = listed->topic->name;
  } else {
    hit.title = std::string(name.empty() ? key : name);
    hit.topic = std::string(topic);
  }
  const data::IndexModel* model = data::find_model(catalogue, model_id);
  hit.model_name = model != nullptr ? model->display : std::string(model_id);
  return hit;
}

}  // namespace search
