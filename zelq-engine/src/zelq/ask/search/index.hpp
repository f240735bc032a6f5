#pragma once
// The search index: what the capability search and the question readers look words up in,
// built from the model pack in one pass and never changed afterwards.
//
//   entries           one per capability: relations first, then procedures, model order;
//                     a position in this list is the entry number everywhere
//   vocabulary        every indexed word once, in byte order
//   term_weights      ln(N / df + 1) per vocabulary word, favouring rare words
//   name_words        the distinct content words of each entry's name and their weight
//   input_symbols     the lower-cased input symbols of every capability
//   signature_groups  procedures grouped by the types and kinds of their inputs
//   postings          derived for ranking: the entries holding each word
//   form_entries      the documented question forms that yield an entry, model order
//   procedure_words   the words of each procedure that the question reader compares
//                     every question with
//
// Weights are single-precision floats computed in a fixed order, and nothing depends on
// the iteration order of a hash set or map. The index owns copies of every text it holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/text_lists.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/text_hash.hpp"

namespace ask {

// Field weights: a word in a capability's name counts most, one in its method least.
inline constexpr float name_field_weight = 4.0f;
inline constexpr float key_field_weight = 3.5f;
inline constexpr float keyword_field_weight = 3.0f;
inline constexpr float topic_field_weight = 2.0f;
inline constexpr float meaning_field_weight = 1.5f;
inline constexpr float question_field_weight = 1.0f;
inline constexpr float method_field_weight = 0.7f;  // the float nearest 0.7

// The union of the content words of a field's texts, with the field's weight.
struct IndexField {
  float weight;
  WordSet words;
};

// What a capability key names: a procedure, computed by compiled code or by its formulas,
// or a formula (a relation of the pack); Unknown for a key the pack does not hold.
enum class CapabilityType : std::uint8_t { Unknown, Procedure, Formula };

// "procedure", "formula", or "" for Unknown: the text that search hits and replies write.
std::string_view capability_type_text(CapabilityType type);

struct IndexEntry {
  std::string key;    // underscores kept
  std::string name;
  std::string topic;  // "_" as spaces; "other" (procedure) or "formulas" (relation) when empty
  // Procedure: name, key, keywords, topic, input and output meanings, templates and
  // questions, method (seven fields). Relation: name, key, family, symbol descriptions,
  // examples, assumptions (six fields). Empty fields are kept.
  std::vector<IndexField> fields;
  // The texts a search may show: templates, questions, method (procedure); examples,
  // equation (relation).
  std::vector<std::string> sentences;
  // The content words of each sentence, at the same positions, for choosing a snippet.
  std::vector<std::vector<std::string>> sentence_words;
  std::string snippet;  // the default: the method, or the equation
  CapabilityType kind = CapabilityType::Unknown;
};

struct NameWords {
  std::vector<std::string> words;  // distinct, byte order
  float weight;                    // their term weights summed in that order; 0 when none
};

// One (type, kind) pair per input taken, sorted by type then kind; repeats stay. An empty
// type is "number".
using InputSignature = std::vector<std::pair<std::string, std::string>>;

struct InputSignatureHash {
  std::size_t operator()(const InputSignature& signature) const noexcept;
};

enum class SignatureInputs { RequiredOnly, All };

// An entry that holds a word, with the largest weight of its fields that hold it.
struct Posting {
  std::size_t entry;
  float field_weight;
};

using TermWeights = zelq::TextMap<float>;

// The words of a procedure output that the question reader compares questions with.
struct OutputWords {
  std::vector<QuestionToken> meaning_tokens;  // its meaning, tokenized
  WordSet meaning;                         // the content words of its meaning
  WordSet meaning_and_symbol;              // and the normal form of its whole symbol
  WordSet meaning_and_pieces;              // and the normal forms of its symbol's pieces
  WordSet all;                             // meaning, symbol pieces and whole symbol
  std::vector<std::string> symbol_pieces;  // symbol_piece_forms, in order
};

// The words of a procedure that the question reader compares every question with: read
// with the index, once, rather than by each reading of each question.
struct ProcedureWords {
  std::vector<QuestionToken> name_tokens;  // its name, tokenized
  std::vector<std::string> name_words;     // the content words of its name (words), in order
  std::vector<std::string> input_symbols;  // lower-cased, in declared order
  std::vector<WordSet> inputs;       // input_words of each input, in declared order
  std::vector<OutputWords> outputs;  // in declared order
  WordSet about;                     // the content words of its name, topic and keywords
  // The content words of its name, outputs' meanings, inputs' meanings and keywords, and
  // the normal forms of its outputs' whole symbols.
  WordSet named;
  // The capabilities a question may mean instead, which take the same inputs: the keys of
  // its required-only signature group, then those of its all-inputs group not listed yet;
  // its own key among them.
  std::vector<std::string> same_inputs;
};

struct SearchIndex {
  std::vector<IndexEntry> entries;
  std::vector<std::string> vocabulary;
  std::vector<NameWords> name_words;  // at the entries' positions
  TermWeights term_weights;           // exactly the vocabulary's words
  WordSet input_symbols;
  // Each procedure's key sits in its required-only group and in its all-inputs group (the
  // latter's signature ends in ("*", "all")), keys in model order.
  std::unordered_map<InputSignature, std::vector<std::string>, InputSignatureHash> signature_groups;
  // For each vocabulary word, the entries holding it in entry order.
  zelq::TextMap<std::vector<Posting>> postings;
  std::vector<FormEntry> form_entries;
  // By key; of two procedures with one key, the first (as Pack::find_procedure finds it).
  zelq::TextMap<ProcedureWords> procedure_words;
};

// Builds the index of the pack, which it only reads. Never fails.
SearchIndex build_index(const pack::Pack& pack);

// The content words of the input's meaning and the normal forms of the pieces of its
// lower-cased symbol split at "_" ("R_load" gives "r" and "load").
WordSet input_words(const pack::ProcInput& input);

// The procedure's words, all but same_inputs, which only an index's signature groups give.
ProcedureWords procedure_words(const pack::Procedure& procedure);

// Appends a field of the given weight whose words are the union of the texts' content words
// (ask::words); the field is appended even when it has no words.
void add_field(std::vector<IndexField>& fields, float weight, const std::vector<std::string>& texts);

// The signature of the inputs, all of them or the required ones only.
InputSignature input_signature(const std::vector<pack::ProcInput>& inputs, SignatureInputs taken);

// The key of a procedure's all-inputs group: the signature of all its inputs followed by
// ("*", "all"), which keeps it apart from every required-only signature.
InputSignature all_inputs_signature(const std::vector<pack::ProcInput>& inputs);

// Adds every word to the set (a word already present is dropped).
void extend_word_set(WordSet& set, std::vector<std::string> words);

// ln(N / df + 1): N and df as f32, quotient and sum in f32, logarithm in double rounded
// to f32.
float term_weight(std::size_t entry_count, std::size_t document_count);

}  // namespace ask
