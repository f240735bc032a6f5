#pragma once
// The family catalogue: the models of the model family with their topics and capability
// titles, compiled into the program. The whole text is read and validated once, on first
// use, but only the installed models are kept; they give the window title, the topic
// tree, the titles and topics of capabilities and the About window's counts.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "velmor/data/records.hpp"

namespace data {

// The installed models of the embedded family catalogue, in catalogue order. The text
// is part of the program, so a defect in it is a build defect: it stops the calling
// thread (see read_family) and nothing is kept.
const std::vector<IndexModel>& catalogue();

// Reads a family catalogue text and keeps the models whose ids are in MODELS, in their
// catalogue order. A text that does not read stops the calling thread with "the bundled
// index is valid: " and the reader's error.
std::vector<IndexModel> read_family(std::string_view text);

// The first model with this id; none when no model has it.
const IndexModel* find_model(const std::vector<IndexModel>& models, std::string_view id);

// A capability as the family catalogue lists it.
struct IndexCapability {
  const IndexModel* model;
  const IndexTopic* topic;
  std::string_view title;
  std::string_view kind;
};

// The first entry with this key under the model's topics, walked in order; none when
// the model or the key is not listed.
std::optional<IndexCapability> find_capability(const std::vector<IndexModel>& models, std::string_view model_id,
                                               std::string_view key);

// Entries under all of a model's topics (an entry under two topics counts twice).
std::size_t capability_count(const IndexModel& model);
std::size_t capability_count(const std::vector<IndexModel>& models);

// The models grouped by field, groups in order of first appearance, models in list order:
// the order of the side panel's tree.
struct FieldGroup {
  std::string_view field;
  std::vector<const IndexModel*> models;
};
std::vector<FieldGroup> models_by_field(const std::vector<IndexModel>& models);

}  // namespace data
