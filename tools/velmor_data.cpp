// velmor_data: builds the embedded data texts from the source fragments under assets/.
//
//   velmor_data model-data OUT --root F --kinds F --labels F --terms F TOPIC...
//   velmor_data catalogue OUT --family OUT --root F --model-data F TOPIC...
//
// MODEL DATA
//
// merges the root members, the quantity kinds, the phrase labels, the question-reading
// terms and one fragment per catalogue topic into the model data: one JSON object whose
// members are sorted by name at every level, written with ", " and ": " separators. The
// procedures come topic by topic (topics in ascending byte order of their names), each
// topic's capabilities in ascending byte order of their keys; the documented question
// forms follow the same order, each capability's forms in the order of its question list,
// one form per distinct question. The merged text must load as a model pack.
//
// A topic fragment:
//   {"topic": "Timing",
//    "capabilities": [{"procedure": {...model-data procedure record...},
//                      "forms": [{"q": "...", "outcome": "SOLVED", ...}, ...]}, ...]}
//
// Any defect of a fragment (malformed JSON, a member named twice, an unknown topic, a
// capability key given twice, a kind that "kinds" does not define, a unit that does not
// match its kind, a question without exactly one form) stops the build with the
// fragment's path and a message.
//
// MODEL CATALOGUE
// merges the catalogue's root members and one fragment per catalogue topic into the
// model catalogue that the desktop reads: one compact JSON object with "id", "dist",
// "display", "field", "summary" and "version" from the root, "topics" (each topic's name
// and capability keys), "caps" (the capability records, topics in ascending byte order
// of their names, each topic's records in ascending byte order of their keys) and an
// empty "explain"; and the family catalogue: a compact array holding this model's object
// ("id", "display", "field", "summary", "version" and "topics", each topic's name with a
// [key, title, kind] entry per capability, in the same order). A topic fragment:
//   {"topic": "Timing", "caps": {"elx_timer": {...capability record...}, ...}}
//
// Each record is read by the desktop's reading rules (the record mapper) and must agree
// with the merged model data: members in the catalogue's order, kind "procedure", the
// name, conditions (the assumptions) and outputs (symbol, meaning, the SI unit of the
// kind or "" for a plain number) of its procedure, a worked-example question from its
// question list, one condition tree or null per condition, and an example that gives
// every required input, in input order, as a number text or a listed choice with an
// empty unit. Every procedure of the model data needs a record.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/json_records.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/model/units.hpp"
#include "velmor/data/records.hpp"

namespace {

using Error = zelq::ErrorText;
template <class T>
using Result = zelq::Result<T, Error>;
using Status = zelq::Result<void, Error>;

// The catalogue topics, in ascending byte order.
const std::vector<std::string> topic_names = {"Active filters", "BJT",         "CMOS",           "Data converters",
                                              "Diodes",         "MOSFET",      "Op-amps",        "Oscillators",
                                              "Power supplies", "Semiconductors", "Timing"};

// Members of the model data that the fragments other than the root provide.
const std::set<std::string> merged_members = {"kinds", "labels", "terms", "procedures", "forms"};

Error in_file(const std::string& path, const std::string& message) { return Error{msg::fill("{}: {}", path, message)}; }

// ---------------------------------------------------------------------------------------
// Reading fragments
// ---------------------------------------------------------------------------------------

// Walks one value and refuses an object that names a member twice (the reader itself
// keeps the later value, which would hide an authoring mistake).
Status check_members_unique(json::Reader& reader) {
  switch (reader.peek_next()) {
    case json::Reader::Next::Object: {
      TRY(reader.enter_object());
      std::set<std::string> names;
      bool first = true;
      while (TRY(reader.more_members(first))) {
        first = false;
        std::string name = TRY(reader.read_name());
        if (!names.insert(name).second) return reader.error_here(msg::fill("duplicate member `{}`", name));
        TRY(check_members_unique(reader));
      }
      return {};
    }
    case json::Reader::Next::Array: {
      TRY(reader.enter_array());
      bool first = true;
      while (TRY(reader.more_items(first))) {
        first = false;
        TRY(check_members_unique(reader));
      }
      return {};
    }
    default: TRY(reader.read_value()); return {};
  }
}

Result<std::string> read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return in_file(path, "cannot be read");
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

Result<json::Value> read_fragment(const std::string& path) {
  const std::string text = TRY(read_text(path));
  json::Reader reader(text);
  if (auto unique = check_members_unique(reader); !unique.ok()) return in_file(path, unique.error().text);
  if (auto end = reader.finish(); !end.ok()) return in_file(path, end.error().text);
  return json::parse(text).value();
}

Result<json::Value> read_object_fragment(const std::string& path) {
  json::Value value = TRY(read_fragment(path));
  if (!value.is_object()) return in_file(path, "must hold a JSON object");
  return value;
}

// ---------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------

using Kinds = std::map<std::string, units::ParsedUnit>;

// Every kind's unit text must read as an SI unit with exactly the kind's dimension.
Result<Kinds> check_kinds(const std::string& path, const json::Value& kinds) {
  Kinds out;
  for (const json::Member& kind : kinds.as_object()) {
    const std::string where = msg::fill("kind '{}'", kind.name);
    if (!kind.value.is_object()) return in_file(path, where + " must be an object");
    const json::Value* unit_text = kind.value.find("unit");
    const json::Value* dim = kind.value.find("dim");
    if (unit_text == nullptr || !unit_text->is_string()) return in_file(path, where + " needs a unit text");
    if (dim == nullptr || !dim->is_array() || dim->as_array().size() != units::dimension_count)
      return in_file(path, where + " needs eight dimension texts");
    units::Dims dims{};
    for (std::size_t k = 0; k < units::dimension_count; ++k) {
      const json::Value& entry = dim->as_array()[k];
      const auto exponent = entry.is_string() ? units::parse_exponent(entry.as_string()) : std::nullopt;
      if (!exponent) return in_file(path, where + " has a dimension text that is no exponent");
      dims[k] = *exponent;
    }
    auto unit = units::parse(unit_text->as_string());
    if (!unit.ok()) return in_file(path, msg::fill("{}: {}", where, unit.error().text));
    if (unit.value().dim != dims || unit.value().factor != 1.0 || unit.value().offset != 0.0)
      return in_file(path, msg::fill("{}: the unit {} is not the SI unit of its dimension", where, unit_text->as_string()));
    out.emplace(kind.name, unit.value());
  }
  return out;
}

Status check_kind_known(const std::string& path, const Kinds& kinds, const json::Value* kind, const std::string& where) {
  const std::string name = kind != nullptr && kind->is_string() ? kind->as_string() : "";
  if (kinds.count(name) == 0) return in_file(path, msg::fill("{} uses unknown kind '{}'", where, name));
  return {};
}

Status check_labels(const std::string& path, const json::Value& labels, const Kinds& kinds) {
  for (const json::Member& label : labels.as_object()) {
    const json::Value& pair = label.value;
    if (!pair.is_array() || pair.as_array().size() != 2 || !pair.as_array()[0].is_string() ||
        !pair.as_array()[1].is_string())
      return in_file(path, msg::fill("label '{}' must be [kind, role]", label.name));
    TRY(check_kind_known(path, kinds, &pair.as_array()[0], msg::fill("label '{}'", label.name)));
  }
  return {};
}

Status check_terms(const std::string& path, const json::Value& terms, const Kinds& kinds) {
  if (const json::Value* implied = terms.find("implied"); implied != nullptr && implied->is_array()) {
    for (const json::Value& entry : implied->as_array()) {
      const std::string where = msg::fill("implied phrase '{}'", pack::string_field(entry, "phrase"));
      TRY(check_kind_known(path, kinds, entry.find("kind"), where));
      auto unit = units::parse(pack::string_field(entry, "unit"));
      if (!unit.ok() || unit.value().dim != kinds.at(entry.find("kind")->as_string()).dim)
        return in_file(path, where + " has a unit that does not fit its kind");
    }
  }
  if (const json::Value* tags = terms.find("kind_tags"); tags != nullptr && tags->is_object())
    for (const json::Member& tag : tags->as_object())
      if (kinds.count(tag.name) == 0) return in_file(path, msg::fill("kind tag of unknown kind '{}'", tag.name));
  return {};
}

// ---------------------------------------------------------------------------------------
// Topics and capabilities
// ---------------------------------------------------------------------------------------

struct Capability {
  std::string key;
  json::Value procedure;
  std::vector<json::Value> forms;  // in the order of the question list
};

struct Topic {
  std::string name;
  std::string path;
  std::vector<Capability> capabilities;
};

// One form per distinct question, in the order of the question list.
Result<std::vector<json::Value>> forms_in_question_order(const std::string& path, const std::string& key,
                                                         const json::Value& procedure, const json::Value* forms) {
  std::map<std::string, json::Value> by_question;
  if (forms != nullptr) {
    if (!forms->is_array()) return in_file(path, msg::fill("capability '{}': forms must be an array", key));
    for (const json::Value& form : forms->as_array()) {
      const json::Value* q = form.find("q");
      if (q == nullptr || !q->is_string() || form.find("outcome") == nullptr)
        return in_file(path, msg::fill("capability '{}': a form needs a question \"q\" and an \"outcome\"", key));
      if (!by_question.emplace(q->as_string(), form).second)
        return in_file(path, msg::fill("capability '{}': two forms for the question '{}'", key, q->as_string()));
    }
  }
  std::vector<json::Value> ordered;
  std::set<std::string> seen;
  for (const std::string& question : pack::string_list(procedure, "questions")) {
    if (!seen.insert(question).second) continue;
    auto found = by_question.find(question);
    if (found == by_question.end())
      return in_file(path, msg::fill("capability '{}': no form for the question '{}'", key, question));
    ordered.push_back(std::move(found->second));
    by_question.erase(found);
  }
  if (!by_question.empty())
    return in_file(path, msg::fill("capability '{}': a form for '{}', which is not among its questions", key,
                                   by_question.begin()->first));
  return ordered;
}

Result<Capability> read_capability(const std::string& path, const json::Value& entry, const Kinds& kinds) {
  if (!entry.is_object()) return in_file(path, "a capability must be an object");
  for (const json::Member& member : entry.as_object())
    if (member.name != "procedure" && member.name != "forms")
      return in_file(path, msg::fill("unknown capability member '{}'", member.name));
  const json::Value* procedure = entry.find("procedure");
  if (procedure == nullptr || !procedure->is_object()) return in_file(path, "a capability needs a procedure object");
  Capability capability;
  capability.key = pack::string_field(*procedure, "key");
  if (capability.key.empty()) return in_file(path, "a procedure needs a key");
  for (const char* list : {"inputs", "outputs"}) {
    const json::Value* items = procedure->find(list);
    if (items == nullptr || !items->is_array()) continue;
    for (const json::Value& item : items->as_array()) {
      const std::string where = msg::fill("capability '{}': {} '{}'", capability.key, list, pack::string_field(item, "symbol"));
      TRY(check_kind_known(path, kinds, item.find("kind"), where));
    }
  }
  capability.forms = TRY(forms_in_question_order(path, capability.key, *procedure, entry.find("forms")));
  capability.procedure = *procedure;
  return capability;
}

Result<Topic> read_topic(const std::string& path, const Kinds& kinds) {
  const json::Value fragment = TRY(read_object_fragment(path));
  for (const json::Member& member : fragment.as_object())
    if (member.name != "topic" && member.name != "capabilities")
      return in_file(path, msg::fill("unknown topic member '{}'", member.name));
  Topic topic;
  topic.path = path;
  topic.name = pack::string_field(fragment, "topic");
  if (std::find(topic_names.begin(), topic_names.end(), topic.name) == topic_names.end())
    return in_file(path, msg::fill("unknown topic '{}'", topic.name));
  const json::Value* capabilities = fragment.find("capabilities");
  if (capabilities == nullptr || !capabilities->is_array()) return in_file(path, "capabilities must be an array");
  for (const json::Value& entry : capabilities->as_array())
    topic.capabilities.push_back(TRY(read_capability(path, entry, kinds)));
  std::sort(topic.capabilities.begin(), topic.capabilities.end(),
            [](const Capability& a, const Capability& b) { return a.key < b.key; });
  return topic;
}

// ---------------------------------------------------------------------------------------
// Model catalogue
// ---------------------------------------------------------------------------------------

Status write_file(const std::string& path, const std::string& text);

using data::CapData;

// A topic fragment read by the same rules, so that a defect is reported at its line.
struct CatalogueFragment {
  std::string topic;
  std::map<std::string, CapData> caps;
};

constexpr auto json_record(json::Tag<CatalogueFragment>) {
  return json::record("CatalogueFragment", json::required("topic", &CatalogueFragment::topic),
                      json::required("caps", &CatalogueFragment::caps));
}

// The order in which the catalogue writes a record's members.
const std::vector<std::string> record_member_order = {"name",     "kind", "purpose",   "eq",     "conditions",
                                                      "outputs",  "question", "math", "cond_math", "example"};

const std::vector<std::string> catalogue_root_members = {"id", "dist", "display", "field", "summary", "version"};

struct CatalogueTopic {
  std::string name;
  std::vector<std::pair<std::string, json::Value>> records;  // by ascending key
};

Status check_member_order(const std::string& path, const std::string& key, const json::Value& record) {
  std::size_t next = 0;
  for (const json::Member& member : record.as_object()) {
    auto at = std::find(record_member_order.begin(), record_member_order.end(), member.name);
    if (at == record_member_order.end())
      return in_file(path, msg::fill("capability '{}': unknown member '{}'", key, member.name));
    const std::size_t position = static_cast<std::size_t>(at - record_member_order.begin());
    if (position < next) return in_file(path, msg::fill("capability '{}': member '{}' out of order", key, member.name));
    next = position + 1;
  }
  return {};
}

std::string output_unit(const pack::Pack& model, const std::string& kind) {
  if (kind == "number") return "";
  auto found = model.kinds.find(kind);
  return found == model.kinds.end() ? "" : found->second.unit;
}

// A worked-example value: a listed choice, the bracket-free list of a vector, or a number.
bool example_value_fits(const pack::ProcInput& input, const std::string& value) {
  using pack::InputType;
  if (input.type == InputType::Choice)
    return std::find(input.choices.begin(), input.choices.end(), value) != input.choices.end();
  if (input.type == InputType::Vector || input.type == InputType::Matrix || input.type == InputType::Edges ||
      input.type == InputType::Text)
    return true;
  return json::is_number_text(value);
}

Status check_example(const std::string& path, const std::string& key, const CapData& record,
                     const json::Value& example, const pack::Procedure& procedure) {
  std::size_t next_input = 0;
  for (const json::Member& entry : example.as_object()) {
    auto input = std::find_if(procedure.inputs.begin(), procedure.inputs.end(),
                              [&](const pack::ProcInput& candidate) { return candidate.symbol == entry.name; });
    if (input == procedure.inputs.end())
      return in_file(path, msg::fill("capability '{}': the example gives '{}', which is no input", key, entry.name));
    const std::size_t position = static_cast<std::size_t>(input - procedure.inputs.begin());
    if (position < next_input)
      return in_file(path, msg::fill("capability '{}': the example's '{}' is out of input order", key, entry.name));
    next_input = position + 1;
    const auto& [value, unit] = record.example.at(entry.name);
    if (!unit.empty() || !example_value_fits(*input, value))
      return in_file(path, msg::fill("capability '{}': the example's '{}' is not a value of its input", key, entry.name));
  }
  for (const pack::ProcInput& input : procedure.inputs)
    if (input.required && record.example.count(input.symbol) == 0)
      return in_file(path, msg::fill("capability '{}': the example lacks the input '{}'", key, input.symbol));
  return {};
}

// The record against its procedure in the model data.
Status check_record(const std::string& path, const std::string& key, const CapData& record, const json::Value& written,
                    const pack::Procedure& procedure, const pack::Pack& model) {
  auto differs = [&](const char* what) { return in_file(path, msg::fill("capability '{}': {} differs from the model data", key, what)); };
  if (record.kind != "procedure") return in_file(path, msg::fill("capability '{}': kind must be \"procedure\"", key));
  if (record.name != procedure.name) return differs("the name");
  if (record.purpose.empty() || record.eq.empty() || !record.math.has_value())
    return in_file(path, msg::fill("capability '{}': needs a purpose, an equation and its formula tree", key));
  if (record.conditions.size() != procedure.assumptions.size()) return differs("the conditions");
  for (std::size_t i = 0; i < record.conditions.size(); ++i)
    if (!record.conditions[i].is_string() || record.conditions[i].as_string() != procedure.assumptions[i])
      return differs("the conditions");
  if (written.find("cond_math") != nullptr && record.cond_math.size() != record.conditions.size())
    return in_file(path, msg::fill("capability '{}': cond_math needs one entry per condition", key));
  if (record.outputs.size() != procedure.outputs.size()) return differs("the outputs");
  for (std::size_t i = 0; i < record.outputs.size(); ++i) {
    const data::Output& output = record.outputs[i];
    const pack::ProcOutput& expected = procedure.outputs[i];
    if (output.symbol != expected.symbol || output.meaning != expected.meaning ||
        output.unit != output_unit(model, expected.kind))
      return differs(msg::fill("the output '{}'", output.symbol).c_str());
  }
  if (std::find(procedure.questions.begin(), procedure.questions.end(), record.question) == procedure.questions.end())
    return in_file(path, msg::fill("capability '{}': the question is not among its questions", key));
  return check_example(path, key, record, *written.find("example"), procedure);
}

Result<CatalogueTopic> read_catalogue_topic(const std::string& path, const pack::Pack& model) {
  const json::Value fragment = TRY(read_object_fragment(path));
  auto read = json::read_as<CatalogueFragment>(TRY(read_text(path)));
  if (!read.ok()) return in_file(path, read.error().text);
  const CatalogueFragment& records = read.value();
  for (const json::Member& member : fragment.as_object())
    if (member.name != "topic" && member.name != "caps")
      return in_file(path, msg::fill("unknown topic member '{}'", member.name));
  if (std::find(topic_names.begin(), topic_names.end(), records.topic) == topic_names.end())
    return in_file(path, msg::fill("unknown topic '{}'", records.topic));

  CatalogueTopic topic;
  topic.name = records.topic;
  for (const json::Member& entry : fragment.find("caps")->as_object()) {
    const std::string& key = entry.name;
    const pack::Procedure* procedure = model.find_procedure(key);
    if (procedure == nullptr)
      return in_file(path, msg::fill("capability '{}' is not in the model data", key));
    TRY(check_member_order(path, key, entry.value));
    TRY(check_record(path, key, records.caps.at(key), entry.value, *procedure, model));
    topic.records.emplace_back(key, entry.value);
  }
  std::sort(topic.records.begin(), topic.records.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return topic;
}

struct CatalogueSources {
  std::string output, family, root, model_data;
  std::vector<std::string> topics;
};

Result<json::Value> read_catalogue_root(const std::string& path, const pack::Pack& model) {
  const json::Value root = TRY(read_object_fragment(path));
  json::Object ordered;
  for (const std::string& name : catalogue_root_members) {
    const json::Value* value = root.find(name);
    if (value == nullptr || !value->is_string()) return in_file(path, msg::fill("needs the text '{}'", name));
    ordered.append(name, *value);
  }
  if (root.as_object().size() != catalogue_root_members.size()) return in_file(path, "has members other than the root's");
  if (root.find("id")->as_string() != model.model || root.find("dist")->as_string() != model.distribution ||
      root.find("version")->as_string() != model.version)
    return in_file(path, "id, dist and version must be the model data's model, distribution and version");
  return json::Value(std::move(ordered));
}

// The family catalogue lists this model alone: its root members but the distribution,
// then its topics with one [key, title, kind] entry per capability.
json::Value family_catalogue(const json::Value& root, json::Array topics) {
  json::Object model;
  for (const std::string& name : catalogue_root_members)
    if (name != "dist") model.append(name, *root.find(name));
  model.append("topics", json::Value(std::move(topics)));
  return json::Value(json::Array{json::Value(std::move(model))});
}

Status build_catalogue(const CatalogueSources& sources) {
  auto loaded = pack::load_pack_from_text(TRY(read_text(sources.model_data)));
  if (!loaded.ok()) return in_file(sources.model_data, loaded.error().text);
  const pack::Pack& model = loaded.value();

  json::Value catalogue = TRY(read_catalogue_root(sources.root, model));
  std::vector<CatalogueTopic> topics;
  std::map<std::string, std::string> topic_files;
  std::map<std::string, std::string> key_files;
  for (const std::string& path : sources.topics) {
    CatalogueTopic topic = TRY(read_catalogue_topic(path, model));
    if (auto [at, fresh] = topic_files.emplace(topic.name, path); !fresh)
      return in_file(path, msg::fill("topic '{}' is also given by {}", topic.name, at->second));
    for (const auto& [key, record] : topic.records)
      if (auto [at, fresh] = key_files.emplace(key, path); !fresh)
        return in_file(path, msg::fill("duplicate capability key '{}' (also in {})", key, at->second));
    topics.push_back(std::move(topic));
  }
  for (const pack::Procedure& procedure : model.procedures)
    if (key_files.count(procedure.key) == 0)
      return Error{msg::fill("capability '{}' of the model data has no catalogue record", procedure.key)};
  std::sort(topics.begin(), topics.end(), [](const CatalogueTopic& a, const CatalogueTopic& b) { return a.name < b.name; });

  json::Array topic_list, family_topics;
  json::Object caps;
  for (CatalogueTopic& topic : topics) {
    json::Array keys, entries;
    for (auto& [key, record] : topic.records) {
      keys.push_back(json::Value(key));
      entries.push_back(json::Value(json::Array{json::Value(key), json::Value(pack::string_field(record, "name")),
                                                json::Value(pack::string_field(record, "kind"))}));
      caps.append(key, std::move(record));
    }
    topic_list.push_back(json::Value(json::Object{{"name", json::Value(topic.name)}, {"caps", json::Value(std::move(keys))}}));
    family_topics.push_back(
        json::Value(json::Object{{"name", json::Value(topic.name)}, {"caps", json::Value(std::move(entries))}}));
  }
  const json::Value family = family_catalogue(catalogue, std::move(family_topics));
  json::Object& members = catalogue.as_object();
  members.append("topics", json::Value(std::move(topic_list)));
  members.append("caps", json::Value(std::move(caps)));
  members.append("explain", json::Value(json::Object{}));
  TRY(write_file(sources.output, json::write(catalogue, json::Layout::Compact)));
  return write_file(sources.family, json::write(family, json::Layout::Compact));
}

// Reads "OUT [--option FILE | TOPIC]..." for a command: the output file, each named
// option's file (all of them required) and the topic fragments in the order given.
Status read_command_arguments(const char* command, const std::vector<std::string>& args, std::string& output,
                              const std::map<std::string, std::string*>& options, std::vector<std::string>& topics) {
  if (args.empty()) return Error{msg::fill("{} needs an output file", command)};
  output = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    auto option = options.find(args[i]);
    if (option == options.end()) {
      topics.push_back(args[i]);
    } else if (i + 1 < args.size()) {
      *option->second = args[++i];
    } else {
      return Error{msg::fill("{} needs a file", args[i])};
    }
  }
  for (const auto& [name, file] : options)
    if (file->empty()) return Error{msg::fill("{} needs {}", command, name)};
  return {};
}

Result<CatalogueSources> catalogue_arguments(const std::vector<std::string>& args) {
  CatalogueSources sources;
  TRY(read_command_arguments("catalogue", args, sources.output,
                             {{"--family", &sources.family}, {"--root", &sources.root}, {"--model-data", &sources.model_data}}, sources.topics));
  return sources;
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

json::Value sorted(const json::Value& value) {
  if (value.is_array()) {
    json::Array items;
    for (const json::Value& item : value.as_array()) items.push_back(sorted(item));
    return json::Value(std::move(items));
  }
  if (!value.is_object()) return value;
  std::vector<const json::Member*> members;
  for (const json::Member& member : value.as_object()) members.push_back(&member);
  std::sort(members.begin(), members.end(), [](const json::Member* a, const json::Member* b) { return a->name < b->name; });
  json::Object out;
  for (const json::Member* member : members) out.append(member->name, sorted(member->value));
  return json::Value(std::move(out));
}

Status write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) return in_file(path, "cannot be written");
  return {};
}

struct ModelDataSources {
  std::string output, root, kinds, labels, terms;
  std::vector<std::string> topics;
};

Status build_model_data(const ModelDataSources& sources) {
  json::Value root = TRY(read_object_fragment(sources.root));
  for (const json::Member& member : root.as_object())
    if (merged_members.count(member.name) != 0)
      return in_file(sources.root, msg::fill("'{}' comes from its own fragment", member.name));

  const json::Value kinds = TRY(read_object_fragment(sources.kinds));
  const Kinds checked_kinds = TRY(check_kinds(sources.kinds, kinds));
  const json::Value labels = TRY(read_object_fragment(sources.labels));
  TRY(check_labels(sources.labels, labels, checked_kinds));
  const json::Value terms = TRY(read_object_fragment(sources.terms));
  TRY(check_terms(sources.terms, terms, checked_kinds));

  std::vector<Topic> topics;
  std::map<std::string, std::string> topic_files;
  std::map<std::string, std::string> key_files;
  for (const std::string& path : sources.topics) {
    Topic topic = TRY(read_topic(path, checked_kinds));
    if (auto [at, fresh] = topic_files.emplace(topic.name, path); !fresh)
      return in_file(path, msg::fill("topic '{}' is also given by {}", topic.name, at->second));
    for (const Capability& capability : topic.capabilities)
      if (auto [at, fresh] = key_files.emplace(capability.key, path); !fresh)
        return in_file(path, msg::fill("duplicate capability key '{}' (also in {})", capability.key, at->second));
    topics.push_back(std::move(topic));
  }
  std::sort(topics.begin(), topics.end(), [](const Topic& a, const Topic& b) { return a.name < b.name; });

  json::Array procedures, forms;
  for (Topic& topic : topics) {
    for (Capability& capability : topic.capabilities) {
      procedures.push_back(std::move(capability.procedure));
      for (json::Value& form : capability.forms) forms.push_back(std::move(form));
    }
  }
  json::Object& members = root.as_object();
  members.append("kinds", kinds);
  members.append("labels", labels);
  members.append("terms", terms);
  members.append("procedures", json::Value(std::move(procedures)));
  members.append("forms", json::Value(std::move(forms)));

  const std::string text = json::write(sorted(root), json::Layout::Spaced);
  if (auto loaded = pack::load_pack_from_text(text); !loaded.ok())
    return Error{msg::fill("the merged model data does not load: {}", loaded.error().text)};
  return write_file(sources.output, text);
}

Result<ModelDataSources> model_data_arguments(const std::vector<std::string>& args) {
  ModelDataSources sources;
  TRY(read_command_arguments("model-data", args, sources.output,
                             {{"--root", &sources.root},
                              {"--kinds", &sources.kinds},
                              {"--labels", &sources.labels},
                              {"--terms", &sources.terms}},
                             sources.topics));
  return sources;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Status status;
  if (!args.empty() && args[0] == "model-data") {
    auto sources = model_data_arguments({args.begin() + 1, args.end()});
    status = sources.ok() ? build_model_data(sources.value()) : Status(sources.error());
  } else if (!args.empty() && args[0] == "catalogue") {
    auto sources = catalogue_arguments({args.begin() + 1, args.end()});
    status = sources.ok() ? build_catalogue(sources.value()) : Status(sources.error());
  } else {
    status = Error{
        "usage: velmor_data model-data OUT --root F --kinds F --labels F --terms F TOPIC...\n"
        "       velmor_data catalogue OUT --family OUT --root F --model-data F TOPIC..."};
  }
  if (!status.ok()) {
    std::cerr << "velmor_data: " << status.error().text << "\n";
    return 1;
  }
  return 0;
}
