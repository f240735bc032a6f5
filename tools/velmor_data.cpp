// velmor_data: builds the embedded data texts from the source fragments under assets/.
//
//   velmor_data model-data OUT --root F --kinds F --labels F --terms F TOPIC...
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

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pack.hpp"
#include "platform/json.hpp"
#include "platform/msg.hpp"
#include "units.hpp"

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
    case json::Reader::Next::object: {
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
    case json::Reader::Next::array: {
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

Result<json::Value> read_fragment(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return in_file(path, "cannot be read");
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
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

  const std::string text = json::write(sorted(root), json::Layout::spaced);
  if (auto loaded = pack::load_pack_from_text(text); !loaded.ok())
    return Error{msg::fill("the merged model data does not load: {}", loaded.error().text)};
  return write_file(sources.output, text);
}

Result<ModelDataSources> model_data_arguments(const std::vector<std::string>& args) {
  ModelDataSources sources;
  if (args.empty()) return Error{"model-data needs an output file"};
  sources.output = args[0];
  const std::map<std::string, std::string*> options = {{"--root", &sources.root},
                                                       {"--kinds", &sources.kinds},
                                                       {"--labels", &sources.labels},
                                                       {"--terms", &sources.terms}};
  for (std::size_t i = 1; i < args.size(); ++i) {
    auto option = options.find(args[i]);
    if (option == options.end()) {
      sources.topics.push_back(args[i]);
    } else if (i + 1 < args.size()) {
      *option->second = args[++i];
    } else {
      return Error{msg::fill("{} needs a file", args[i])};
    }
  }
  for (const auto& [name, file] : options)
    if (file->empty()) return Error{msg::fill("model-data needs {}", name)};
  return sources;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Status status;
  if (!args.empty() && args[0] == "model-data") {
    auto sources = model_data_arguments({args.begin() + 1, args.end()});
    status = sources.ok() ? build_model_data(sources.value()) : Status(sources.error());
  } else {
    status = Error{"usage: velmor_data model-data OUT --root F --kinds F --labels F --terms F TOPIC..."};
  }
  if (!status.ok()) {
    std::cerr << "velmor_data: " << status.error().text << "\n";
    return 1;
  }
  return 0;
}
