/*
 * Reads the embedded family catalogue into IndexModel records, keeping only the models that MODELS
 * installs, and answers lookups over such a list. catalogue() reads it once through a
 * function-local static. find_capability goes through find_model and then the model's topics, and
 * the counts and models_by_field walk the same list. The pointers and views these return point
 * into the list passed in, so they hold only while that list is alive and unchanged.
 */
#include "velmor/data/family.hpp"

#include <algorithm>
#include <string>

#include "velmor/data/models.hpp"
#include "zelq/platform/embed.hpp"
#include "zelq/platform/json_records.hpp"
#include "zelq/platform/result.hpp"

VELMOR_EMBEDDED_TEXT(velmor_family_catalogue)

namespace data {

std::vector<IndexModel> read_family(std::string_view text) {
  auto read = json::read_as<std::vector<IndexModel>>(text);
  if (!read.ok()) zelq::stop_thread("the bundled index is valid: " + read.error().text);
  std::vector<IndexModel> installed;
  // model_position compares ids byte for byte, so a model that the catalogue lists but MODELS
  // lacks is dropped without notice.
  for (IndexModel& model : read.value())
    if (model_position(model.id)) installed.push_back(std::move(model));
  return installed;
}

const std::vector<IndexModel>& catalogue() {
  // A throwing initialiser leaves the static unbuilt, so the catalogue is never half read.
  static const std::vector<IndexModel> installed = read_family(velmor_family_catalogue_text());
  return installed;
}

const IndexModel* find_model(const std::vector<IndexModel>& models, std::string_view id) {
  auto found = std::find_if(models.begin(), models.end(), [&](const IndexModel& model) { return model.id == id; });
  return found == models.end() ? nullptr : &*found;
}

std::optional<IndexCapability> find_capability(const std::vector<IndexModel>& models, std::string_view model_id,
                                               std::string_view key) {
  const IndexModel* model = find_model(models, model_id);
  if (model == nullptr) return std::nullopt;
  for (const IndexTopic& topic : model->topics)
    for (const auto& [entry_key, title, kind] : topic.caps)
      if (entry_key == key) return IndexCapability{model, &topic, title, kind};
  return std::nullopt;
}

std::size_t capability_count(const IndexModel& model) {
  std::size_t count = 0;
  for (const IndexTopic& topic : model.topics) count += topic.caps.size();
  return count;
}

std::size_t capability_count(const std::vector<IndexModel>& models) {
  std::size_t count = 0;
  for (const IndexModel& model : models) count += capability_count(model);
  return count;
}

std::vector<FieldGroup> models_by_field(const std::vector<IndexModel>& models) {
  std::vector<FieldGroup> groups;
  for (const IndexModel& model : models) {
    // This is a linear search of the groups made so far: fields A, B, A give group A with the
    // first and third models, then group B with the second.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const FieldGroup& g) { return g.field == model.field; });
    if (group == groups.end()) group = groups.insert(groups.end(), FieldGroup{model.field, {}});
    group->models.push_back(&model);
  }
  return groups;
}

}  // namespace data
