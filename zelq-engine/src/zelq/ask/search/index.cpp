/*
 * Builds the search index from a model pack in a fixed sequence of steps. Each relation and each
 * procedure becomes an entry of weighted word fields and display sentences. The entries' words
 * then give document counts, term weights, postings and the sorted vocabulary. Name weights are
 * summed only after the term weights exist, and procedure words are made only after the signature
 * groups, because same_inputs reads those groups. Form entries are added last.
 */
#include "zelq/ask/search/index.hpp"

// Sections: helpers, entries of relations and procedures, the build steps.

#include <algorithm>
#include <cmath>

#include "zelq/ask/search/form_entry.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/text_hash.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------

// The signature groups are only looked up, never walked in their order, so the hash
// may be any that mixes every text.
std::size_t InputSignatureHash::operator()(const InputSignature& signature) const noexcept {
  // Seeding with the size separates signatures of different lengths; overflow of the unsigned
  // size_t simply wraps.
  std::size_t hash = signature.size();
  for (const auto& [type, kind] : signature) {
    hash = hash * 31 + zelq::text_hash(type);
    hash = hash * 31 + zelq::text_hash(kind);
  }
  return hash;
}

std::string_view capability_type_text(CapabilityType type) {
  switch (type) {
    case CapabilityType::Procedure: return "procedure";
    case CapabilityType::Formula: return "formula";
    // Unknown, like any value outside the three enumerators, falls through to the empty text.
    case CapabilityType::Unknown: break;
  }
  return "";
}

// The words are taken by value so that each one can be moved into the set.
void extend_word_set(WordSet& set, std::vector<std::string> words) {
  for (std::string& word : words) word_set_insert(set, std::move(word));
}

void add_field(std::vector<IndexField>& fields, float weight, const std::vector<std::string>& texts) {
  IndexField field{weight, {}};
  // The field holds the union of all its texts' words, so a word found in two examples counts once
  // in that field.
  for (const std::string& text : texts) extend_word_set(field.words, ask::words(text));
  fields.push_back(std::move(field));
}

InputSignature input_signature(const std::vector<pack::ProcInput>& inputs, SignatureInputs taken) {
  InputSignature signature;
  for (const pack::ProcInput& input : inputs) {
    if (taken == SignatureInputs::RequiredOnly && !input.required) continue;
    // Inputs without a type text are signed as "number", so an untyped input and one typed
    // "number" fall into the same group.
    signature.emplace_back(input.type_text.empty() ? "number" : input.type_text, input.kind);
  }
  // Sorting by type and then kind makes the signature independent of declaration order: inputs
  // ("number","a"),("length","b") and ("length","b"),("number","a") give one key.
  std::stable_sort(signature.begin(), signature.end());
  return signature;
}

InputSignature all_inputs_signature(const std::vector<pack::ProcInput>& inputs) {
  InputSignature signature = input_signature(inputs, SignatureInputs::All);
  // The pair is appended after sorting, so it always stays last.
  signature.emplace_back("*", "all");
  return signature;
}

WordSet input_words(const pack::ProcInput& input) {
  WordSet out;
  extend_word_set(out, words(input.meaning));
  extend_word_set(out, symbol_piece_forms(input.symbol));
  return out;
}

// Example: with N = 10 entries, a word held by 2 gives ln(6) ≈ 1.792, and one held by all 10 gives
// ln(2) ≈ 0.693. add_terms only passes counts of at least 1, so df is never zero.
float term_weight(std::size_t entry_count, std::size_t document_count) {
  const float n = static_cast<float>(entry_count);
  const float df = static_cast<float>(document_count);
  const float ratio = n / df + 1.0f;
  return static_cast<float>(std::log(static_cast<double>(ratio)));
}

namespace {

std::string underscores_as_spaces(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// The topic shown for an entry: the model's text with spaces, or the fallback.
std::string shown_topic(std::string_view text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : underscores_as_spaces(text);
}

template <class... Lists>
std::vector<std::string> joined(const Lists&... lists) {
  std::vector<std::string> out;
  (out.insert(out.end(), lists.begin(), lists.end()), ...);
  return out;
}

void sort_by_size(std::vector<std::string>& texts) {
  // Only the sorting routine depends on the list's length.
  if (texts.size() <= small_list_size) {
    sort_strings_small(texts);
  } else {
    sort_strings(texts);
  }
}

// ---------------------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------------------

IndexEntry entry_named(const std::string& key, const std::string& name, std::string topic, CapabilityType kind) {
  IndexEntry entry;
  entry.key = key;
  entry.name = name;
  entry.topic = std::move(topic);
  entry.kind = kind;
  return entry;
}

IndexEntry relation_entry(const pack::Relation& relation) {
  // The fallback "formulas" is only shown; the topic field below indexes the raw family.
  IndexEntry entry = entry_named(relation.key, relation.name, shown_topic(relation.family, "formulas"),
                                 CapabilityType::Formula);
  std::vector<std::string> symbol_texts;
  for (const pack::RelationSymbol& symbol : relation.symbols)
    symbol_texts.push_back(msg::fill("{} {}", symbol.desc, underscores_as_spaces(symbol.kind)));
  add_field(entry.fields, name_field_weight, {relation.name});
  add_field(entry.fields, key_field_weight, {underscores_as_spaces(relation.key)});
  // An empty family is indexed as the empty text: "formulas" is only shown.
  add_field(entry.fields, topic_field_weight, {underscores_as_spaces(relation.family)});
  add_field(entry.fields, meaning_field_weight, symbol_texts);
  add_field(entry.fields, question_field_weight, relation.examples);
  add_field(entry.fields, method_field_weight, relation.assumptions);
  // The examples come first and the equation last, which matches the snippet default.
  entry.sentences = joined(relation.examples, std::vector<std::string>{relation.equation});
  entry.snippet = relation.equation;
  return entry;
}

IndexEntry procedure_entry(const pack::Procedure& procedure) {
  IndexEntry entry = entry_named(procedure.key, procedure.name, shown_topic(procedure.topic, "other"),
                                 CapabilityType::Procedure);
  std::vector<std::string> meanings;
  for (const pack::ProcInput& input : procedure.inputs) meanings.push_back(input.meaning);
  for (const pack::ProcOutput& output : procedure.outputs) meanings.push_back(output.meaning);
  add_field(entry.fields, name_field_weight, {procedure.name});
  add_field(entry.fields, key_field_weight, {underscores_as_spaces(procedure.key)});
  add_field(entry.fields, keyword_field_weight, procedure.keywords);
  // An empty topic is indexed as the empty text: "other" is only shown.
  add_field(entry.fields, topic_field_weight, {underscores_as_spaces(procedure.topic)});
  add_field(entry.fields, meaning_field_weight, meanings);
  // Templates and questions share a single question field, so a procedure has seven fields and a
  // relation six.
  add_field(entry.fields, question_field_weight, joined(procedure.templates, procedure.questions));
  add_field(entry.fields, method_field_weight, {procedure.method});
  entry.sentences = joined(procedure.templates, procedure.questions, std::vector<std::string>{procedure.method});
  entry.snippet = procedure.method;
  return entry;
}

// ---------------------------------------------------------------------------------------
// Build steps
// ---------------------------------------------------------------------------------------

// The words of all fields of an entry, each once.
WordSet entry_words(const IndexEntry& entry) {
  // The union over all fields makes a word count once per entry in the document counts, even when
  // the name and the method both hold it.
  WordSet all;
  for (const IndexField& field : entry.fields)
    for (const std::string& word : field.words) all.insert(word);
  return all;
}

float best_field_weight(const IndexEntry& entry, const std::string& word) {
  // Example: a word held by the name (4.0) and by the method (0.7) gets 4.0; a word held by no
  // field gets 0.
  float best = 0.0f;
  for (const IndexField& field : entry.fields)
    if (field.words.contains(word)) best = std::max(best, field.weight);
  return best;
}

// Term weights, vocabulary and postings: each entry counts once per word it holds.
void add_terms(SearchIndex& index) {
  // counts ends up holding each word's document count. Entries are visited in number order, so
  // each posting list is in entry order whatever order the word set iterates in.
  zelq::TextMap<std::size_t> counts;
  for (std::size_t number = 0; number < index.entries.size(); ++number) {
    const IndexEntry& entry = index.entries[number];
    for (const std::string& word : entry_words(entry)) {
      ++counts[word];
      index.postings[word].push_back(Posting{number, best_field_weight(entry, word)});
    }
  }
  for (const auto& [word, count] : counts) {
    index.term_weights.emplace(word, term_weight(index.entries.size(), count));
    index.vocabulary.push_back(word);
  }
  // Sorting makes the vocabulary order independent of the order in which counts iterates.
  sort_by_size(index.vocabulary);
}

NameWords name_words(const IndexEntry& entry, const TermWeights& weights) {
  NameWords record{ask::words(entry.name), 0.0f};
  // Sorting comes before dedup_strings and before the summing, so the weight is added up in one
  // fixed order.
  sort_by_size(record.words);
  dedup_strings(record.words);
  for (const std::string& word : record.words) {
    const auto found = weights.find(word);
    // A word that has no term weight adds nothing.
    record.weight += found == weights.end() ? 0.0f : found->second;
  }
  return record;
}

void add_input_symbols(SearchIndex& index, const pack::Pack& pack) {
  for (const pack::Relation& relation : pack.relations)
    for (const pack::RelationSymbol& symbol : relation.symbols) index.input_symbols.insert(lower_case(symbol.name));
  for (const pack::Procedure& procedure : pack.procedures)
    for (const pack::ProcInput& input : procedure.inputs) index.input_symbols.insert(lower_case(input.symbol));
}

// A symbol as a word: lower-cased and in normal form.
std::string symbol_form(std::string_view symbol) { return normalize_word(lower_case(symbol)); }

OutputWords output_words(const pack::ProcOutput& output) {
  OutputWords out;
  out.meaning_tokens = tokenize(output.meaning);
  extend_word_set(out.meaning, words(output.meaning));
  out.symbol_pieces = symbol_piece_forms(output.symbol);
  const std::string symbol = symbol_form(output.symbol);
  // Each wider set starts as a copy of a narrower one: meaning is inside meaning_and_symbol, and
  // meaning_and_pieces is inside all.
  out.meaning_and_symbol = out.meaning;
  word_set_insert(out.meaning_and_symbol, symbol);
  out.meaning_and_pieces = out.meaning;
  extend_word_set(out.meaning_and_pieces, out.symbol_pieces);
  out.all = out.meaning_and_pieces;
  word_set_insert(out.all, symbol);
  return out;
}

void add_words(WordSet& set, std::string_view text) { extend_word_set(set, words(text)); }

WordSet named_words(const pack::Procedure& procedure) {
  WordSet out;
  add_words(out, procedure.name);
  for (const pack::ProcOutput& output : procedure.outputs) {
    add_words(out, output.meaning);
    word_set_insert(out, symbol_form(output.symbol));
  }
  for (const pack::ProcInput& input : procedure.inputs) add_words(out, input.meaning);
  for (const std::string& keyword : procedure.keywords) add_words(out, keyword);
  return out;
}

void add_signature_groups(SearchIndex& index, const pack::Pack& pack) {
  for (const pack::Procedure& procedure : pack.procedures) {
    // Every procedure is pushed into two groups in model order, and two procedures sharing a key
    // both push it.
    index.signature_groups[input_signature(procedure.inputs, SignatureInputs::RequiredOnly)].push_back(procedure.key);
    index.signature_groups[all_inputs_signature(procedure.inputs)].push_back(procedure.key);
  }
}

std::vector<std::string> same_inputs(const SearchIndex& index, const pack::Procedure& procedure) {
  std::vector<std::string> out;
  const auto add_group = [&](const InputSignature& signature) {
    const auto group = index.signature_groups.find(signature);
    if (group == index.signature_groups.end()) return;
    // The linear search drops keys already listed, so the required-only group's order wins and a
    // key found in both groups appears once.
    for (const std::string& key : group->second)
      if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  };
  add_group(input_signature(procedure.inputs, SignatureInputs::RequiredOnly));
  add_group(all_inputs_signature(procedure.inputs));
  return out;
}

// After the signature groups, which give each procedure the keys of the same inputs.
void add_procedure_words(SearchIndex& index, const pack::Pack& pack) {
  for (const pack::Procedure& procedure : pack.procedures) {
    // Of two procedures with the same key, only the first gets words; its same_inputs can still
    // list the key of the second procedure.
    if (index.procedure_words.contains(procedure.key)) continue;
    ProcedureWords words = procedure_words(procedure);
    words.same_inputs = same_inputs(index, procedure);
    index.procedure_words.emplace(procedure.key, std::move(words));
  }
}

}  // namespace

ProcedureWords procedure_words(const pack::Procedure& procedure) {
  ProcedureWords out;
  out.name_tokens = tokenize(procedure.name);
  out.name_words = words(procedure.name);
  for (const pack::ProcInput& input : procedure.inputs) {
    out.input_symbols.push_back(lower_case(input.symbol));
    out.inputs.push_back(input_words(input));
  }
  for (const pack::ProcOutput& output : procedure.outputs) out.outputs.push_back(output_words(output));
  add_words(out.about, procedure.name);
  add_words(out.about, procedure.topic);
  for (const std::string& keyword : procedure.keywords) add_words(out.about, keyword);
  out.named = named_words(procedure);
  return out;
}

SearchIndex build_index(const pack::Pack& pack) {
  SearchIndex index;
  // Relations are added before procedures, which is what gives each entry its number in postings
  // and name_words.
  for (const pack::Relation& relation : pack.relations) index.entries.push_back(relation_entry(relation));
  for (const pack::Procedure& procedure : pack.procedures) index.entries.push_back(procedure_entry(procedure));
  for (IndexEntry& entry : index.entries)
    for (const std::string& sentence : entry.sentences) entry.sentence_words.push_back(ask::words(sentence));
  add_terms(index);
  add_input_symbols(index, pack);
  // This needs the term weights that add_terms has already filled.
  for (const IndexEntry& entry : index.entries) index.name_words.push_back(name_words(entry, index.term_weights));
  add_signature_groups(index, pack);
  add_procedure_words(index, pack);
  // A form that cannot be read is left out without notice.
  for (const json::Value& form : pack.forms)
    if (std::optional<FormEntry> entry = form_entry(pack, form)) index.form_entries.push_back(std::move(*entry));
  return index;
}

}  // namespace ask
