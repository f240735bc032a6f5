#pragma once
// The records of the two catalogues compiled into the program, declared once for the
// record mapper: the desktop reads the embedded texts with them, and the data tool that
// writes those texts checks each record with the same declarations, so a record the
// build accepts is a record the desktop reads.
//
// Model catalogue: ModelData with its CapData, Output and Explain records.
// Family catalogue: IndexModel with its IndexTopic records.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "zelq/platform/json.hpp"
#include "zelq/platform/json_records.hpp"
#include "zelq/platform/text_hash.hpp"

namespace data {

// ---------------------------------------------------------------------------------------
// Model catalogue
// ---------------------------------------------------------------------------------------

struct Output {
  std::string symbol;
  std::string meaning;
  std::string unit;  // empty for a plain number
};

constexpr auto json_record(json::Tag<Output>) {
  return json::record("Output", json::defaulted("symbol", &Output::symbol),
                      json::defaulted("meaning", &Output::meaning), json::defaulted("unit", &Output::unit));
}

// A piece of the plain-text equation: its text and style (0 normal, 1 superscript,
// 2 subscript).
using EqPiece = std::pair<std::string, std::uint8_t>;

// One capability. Only the name is required. The formula trees stay JSON values: they
// are checked and laid out only when shown.
struct CapData {
  std::string name;
  std::string kind;
  std::string purpose;
  std::vector<EqPiece> eq;
  std::optional<json::Value> math;
  std::vector<json::Value> conditions;
  std::vector<std::optional<json::Value>> cond_math;  // by condition; none shows the text
  std::vector<Output> outputs;
  std::string question;
  std::optional<std::string> target;
  std::map<std::string, std::pair<std::string, std::string>> example;  // input: (value, unit)
};

// The declaration order is also the order of a record written as an array.
constexpr auto json_record(json::Tag<CapData>) {
  return json::record("CapData", json::required("name", &CapData::name), json::defaulted("kind", &CapData::kind),
                      json::defaulted("purpose", &CapData::purpose), json::defaulted("eq", &CapData::eq),
                      json::defaulted("math", &CapData::math), json::defaulted("conditions", &CapData::conditions),
                      json::defaulted("cond_math", &CapData::cond_math), json::defaulted("outputs", &CapData::outputs),
                      json::defaulted("question", &CapData::question), json::defaulted("target", &CapData::target),
                      json::defaulted("example", &CapData::example));
}

struct Explain {
  std::optional<std::string> standard;
  std::optional<std::string> short_;  // "short", a C++ keyword
};

constexpr auto json_record(json::Tag<Explain>) {
  return json::record("Explain", json::defaulted("standard", &Explain::standard),
                      json::defaulted("short", &Explain::short_));
}

// The catalogue of one model. Members the desktop does not use ("field", "summary",
// "topics") are skipped by the reader.
struct ModelData {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  zelq::TextMap<CapData> caps;
  zelq::TextMap<Explain> explain;
};

constexpr auto json_record(json::Tag<ModelData>) {
  return json::record("ModelData", json::required("id", &ModelData::id), json::defaulted("dist", &ModelData::dist),
                      json::required("display", &ModelData::display),
                      json::defaulted("version", &ModelData::version), json::required("caps", &ModelData::caps),
                      json::defaulted("explain", &ModelData::explain));
}

// ---------------------------------------------------------------------------------------
// Family catalogue
// ---------------------------------------------------------------------------------------

// A capability entry of a topic: key, title, kind ("procedure" or "formula").
using IndexEntry = std::tuple<std::string, std::string, std::string>;

struct IndexTopic {
  std::string name;
  std::vector<IndexEntry> caps;
};

constexpr auto json_record(json::Tag<IndexTopic>) {
  return json::record("IndexTopic", json::required("name", &IndexTopic::name),
                      json::required("caps", &IndexTopic::caps));
}

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
};

constexpr auto json_record(json::Tag<IndexModel>) {
  return json::record("IndexModel", json::required("id", &IndexModel::id),
                      json::required("display", &IndexModel::display), json::required("field", &IndexModel::field),
                      json::required("summary", &IndexModel::summary),
                      json::required("version", &IndexModel::version),
                      json::required("topics", &IndexModel::topics));
}

}  // namespace data
