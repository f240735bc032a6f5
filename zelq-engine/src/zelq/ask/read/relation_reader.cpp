// The relation reader: the question is read once (wording, situation, stated values, the
// asked quantity), then that reading is tried on each relation among the search hits.
//
//   Terms             the question-reading terms of the model, read leniently
//   Phrases           phrase occurrence, with the one-word prefix rule
//   Question          the reading of the question, made once per call
//   Relation          one relation's reading: target, placement, implied values, needs

#include "zelq/ask/read/relation_reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "zelq/ask/read/messages.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/text_lists.hpp"
#include "zelq/ask/search/values.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/runtime/num.hpp"

namespace ask {

namespace {

constexpr std::string_view plain_role = "plain";

// ---------------------------------------------------------------------------------------
// Terms
// ---------------------------------------------------------------------------------------

struct ContextTerm {
  std::string phrase;
  std::string tag;
};

struct KindTag {
  std::string kind;
  std::string tag;
};

struct ImpliedTerm {
  std::string phrase;
  std::string kind;
  std::string role;
  double value;
  std::string unit;
};

struct Terms {
  std::vector<std::string> unsupported, sign, refine;
  std::vector<ContextTerm> context;
  std::vector<KindTag> kind_tags;
  std::vector<std::string> role_default_tags;
  std::vector<ImpliedTerm> implied;
};

std::string text_member(const json::Value& entry, std::string_view name, std::string_view fallback) {
  const json::Value* member = entry.find(name);
  return member != nullptr && member->is_string() ? member->as_string() : std::string(fallback);
}

std::vector<std::string> phrase_list(const json::Value& terms, std::string_view name) {
  std::vector<std::string> out;
  const json::Value* list = terms.find(name);
  if (list == nullptr || !list->is_array()) return out;
  for (const json::Value& item : list->as_array())
    if (item.is_string()) out.push_back(item.as_string());
  return out;
}

// The objects of a list member; other elements are passed over.
std::vector<const json::Value*> object_list(const json::Value& terms, std::string_view name) {
  std::vector<const json::Value*> out;
  const json::Value* list = terms.find(name);
  if (list == nullptr || !list->is_array()) return out;
  for (const json::Value& item : list->as_array())
    if (item.is_object()) out.push_back(&item);
  return out;
}

Terms read_terms(const json::Value& terms) {
  Terms out;
  out.unsupported = phrase_list(terms, "unsupported");
  out.sign = phrase_list(terms, "sign");
  out.refine = phrase_list(terms, "refine");
  for (const json::Value* entry : object_list(terms, "context"))
    out.context.push_back({text_member(*entry, "phrase", ""), text_member(*entry, "tag", "")});
  if (const json::Value* tags = terms.find("kind_tags"); tags != nullptr && tags->is_object())
    for (const json::Member& member : tags->as_object())
      out.kind_tags.push_back({member.name, member.value.is_string() ? member.value.as_string() : std::string()});
  out.role_default_tags = phrase_list(terms, "role_default_tags");
  for (const json::Value* entry : object_list(terms, "implied")) {
    const json::Value* value = entry->find("value");
    const std::optional<double> number = value != nullptr ? value->to_double() : std::nullopt;
    out.implied.push_back({text_member(*entry, "phrase", ""), text_member(*entry, "kind", ""),
                           text_member(*entry, "role", plain_role),
                           number.value_or(std::numeric_limits<double>::quiet_NaN()), text_member(*entry, "unit", "")});
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Phrases
// ---------------------------------------------------------------------------------------

// A run of the words equal to the phrase's words; a phrase without words never occurs.
bool words_occur(const std::vector<std::string>& phrase, std::span<const std::string> words) {
  if (phrase.empty() || phrase.size() > words.size()) return false;
  return std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

bool phrase_occurs(std::string_view phrase, std::span<const std::string> words) {
  return words_occur(phrase_words(phrase), words);
}

// Sign and refine phrases of one long word also match the beginning of a word
// ("decelerat" in "decelerates").
bool phrase_occurs_as_prefix(std::string_view phrase, std::span<const std::string> words) {
  const std::vector<std::string> phrase_list = phrase_words(phrase);
  if (words_occur(phrase_list, words)) return true;
  if (phrase_list.size() != 1 || phrase_list.front().size() < prefix_phrase_bytes) return false;
  const std::string& start = phrase_list.front();
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return word.starts_with(start); });
}

// ---------------------------------------------------------------------------------------
// Question
// ---------------------------------------------------------------------------------------

struct StatedValue {
  std::string text;  // the number as written, and its unit after a blank
  std::vector<ContextWord> context_words;
  units::Dims dimension{};  // all 0/1 without a unit
};

struct AskedLabel {
  std::string kind;
  std::string role;
};

struct QuestionReading {
  std::span<const std::string> words;  // the question's plain words
  std::vector<ReaderNote> notes;
  WordSet situation;
  std::vector<StatedValue> values;
  WordSet asked;  // normal forms of the asked pieces, stop words left out
  std::optional<AskedLabel> label;
  std::vector<std::string> leftover;  // asked words the label does not account for, sorted
};

bool is_dimensionless(const units::Dims& dims) { return dims == units::Dims{}; }

std::vector<StatedValue> stated_values(std::span<const QuestionToken> tokens, std::vector<ReaderNote>& notes) {
  std::vector<StatedValue> out;
  std::size_t i = 0;
  while (i < tokens.size()) {
    const QuestionToken& token = tokens[i];
    if (token.kind == TokenKind::Group) notes.push_back(reader_note(ReaderNoteKind::ValueList));
    // A number right after "^" is an exponent, not a value.
    if (token.kind != TokenKind::Number || (i > 0 && tokens[i - 1].text == "^")) {
      ++i;
      continue;
    }
    StatedValue value;
    std::size_t unit_tokens = 0;
    if (const std::optional<UnitRead> unit = read_unit_text(tokens, i)) {
      value.text = msg::fill("{} {}", token.text, unit->text);
      value.dimension = unit->parsed.dim;
      unit_tokens = unit->count;
    } else {
      value.text = token.text;
    }
    value.context_words = context_words(tokens, i, unit_tokens);
    out.push_back(std::move(value));
    i += unit_tokens + 1;  // the unit's tokens are no values
  }
  return out;
}

struct LabelChoice {
  std::optional<AskedLabel> label;
  std::vector<std::string> words;  // the phrase words of the best label, even when tied
};

// The longest label phrase found in the asked pieces; labels of one length that name
// different quantities leave the question without an asked label.
LabelChoice asked_label(const pack::Pack& pack, const std::vector<std::string>& pieces) {
  struct Entry {
    const std::string* phrase;
    const pack::Label* label;
  };
  std::vector<Entry> labels;
  labels.reserve(pack.labels.size());
  for (const auto& [phrase, label] : pack.labels) labels.push_back({&phrase, &label});
  // The pack keeps its labels unordered; the choice must not follow that order.
  std::sort(labels.begin(), labels.end(), [](const Entry& a, const Entry& b) {
    return std::tie(*a.phrase, a.label->kind, a.label->role) < std::tie(*b.phrase, b.label->kind, b.label->role);
  });

  const pack::Label* best = nullptr;
  std::vector<std::string> best_words;
  bool tie = false;
  for (const Entry& entry : labels) {
    std::vector<std::string> words = phrase_words(*entry.phrase);
    if (words.size() < best_words.size() || !words_occur(words, pieces)) continue;
    if (best == nullptr || words.size() > best_words.size()) {
      best = entry.label;
      best_words = std::move(words);
      tie = false;
    } else if (entry.label->kind != best->kind || entry.label->role != best->role) {
      tie = true;
    }
  }
  LabelChoice out;
  out.words = std::move(best_words);
  if (best != nullptr && !tie) out.label = AskedLabel{best->kind, best->role};
  return out;
}

QuestionReading read_question(const pack::Pack& pack, std::span<const QuestionToken> tokens,
                              std::span<const std::string> plain_words, const Terms& terms) {
  QuestionReading out;
  out.words = plain_words;

  for (const std::string& phrase : terms.unsupported)
    if (phrase_occurs(phrase, out.words)) out.notes.push_back(reader_note(ReaderNoteKind::UnreadWording, phrase));
  for (const std::vector<std::string>* list : {&terms.sign, &terms.refine})
    for (const std::string& phrase : *list)
      if (phrase_occurs_as_prefix(phrase, out.words))
        out.notes.push_back(reader_note(ReaderNoteKind::UnreadWording, phrase));

  for (const ContextTerm& context : terms.context)
    if (phrase_occurs(context.phrase, out.words)) word_set_insert(out.situation, context.tag);

  out.values = stated_values(tokens, out.notes);

  for (const KindTag& kind_tag : terms.kind_tags) {
    const auto kind = pack.kinds.find(kind_tag.kind);
    if (kind == pack.kinds.end() || is_dimensionless(kind->second.dim)) continue;
    if (std::any_of(out.values.begin(), out.values.end(),
                    [&](const StatedValue& value) { return value.dimension == kind->second.dim; }))
      word_set_insert(out.situation, kind_tag.tag);
  }

  if (!out.situation.empty())
    for (const std::string& tag : terms.role_default_tags)
      if (out.situation.contains(tag)) out.notes.push_back(reader_note(ReaderNoteKind::RoleDefault));

  // "how" opens the asked pieces after the question verb "how", so that a label such as
  // "how long" can match; being a stop word, it never enters the asked word set.
  std::vector<std::string> pieces;
  const std::size_t verb = question_span(tokens).start;
  if (verb < tokens.size() && tokens[verb].lower == "how") pieces.emplace_back("how");
  for (const std::string& word : asked_words(tokens))
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty()) pieces.emplace_back(piece);
  for (const std::string& piece : pieces) {
    std::string form = normalize_word(piece);
    if (!is_stop_word(form)) word_set_insert(out.asked, std::move(form));
  }

  LabelChoice choice = asked_label(pack, pieces);
  out.label = std::move(choice.label);
  WordSet label_words;
  for (const std::string& word : choice.words) word_set_insert(label_words, normalize_word(word));
  for (const std::string& word : out.asked)
    if (!label_words.contains(word)) out.leftover.push_back(word);
  sort_strings(out.leftover);
  return out;
}

// ---------------------------------------------------------------------------------------
// Relation
// ---------------------------------------------------------------------------------------

WordSet word_set_of(const std::vector<std::string>& words) {
  WordSet out;
  for (const std::string& word : words) word_set_insert(out, word);
  return out;
}

// The symbol the question asks for: the one symbol of the asked kind and role, or the one
// whose description shares most asked words.
const pack::RelationSymbol* target_symbol(const pack::Relation& relation, const AskedLabel& label,
                                          const WordSet& asked) {
  std::vector<const pack::RelationSymbol*> candidates;
  for (const pack::RelationSymbol& symbol : relation.symbols)
    if (symbol.kind == label.kind && (label.role == plain_role || symbol.role == label.role))
      candidates.push_back(&symbol);
  if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates.front();

  std::vector<std::pair<std::size_t, const pack::RelationSymbol*>> overlaps;
  for (const pack::RelationSymbol* symbol : candidates)
    overlaps.emplace_back(shared_word_count(word_set_of(words(symbol->desc)), asked), symbol);
  std::stable_sort(overlaps.begin(), overlaps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (overlaps[0].first == 0 || overlaps[0].first == overlaps[1].first) return nullptr;
  return overlaps[0].second;
}

struct RelationInput {
  const pack::RelationSymbol* symbol;
  WordSet words;  // its description's words and those of the labels of its kind and role
  std::optional<std::string> value;
};

std::vector<RelationInput> relation_inputs(const pack::Pack& pack, const pack::Relation& relation,
                                           const pack::RelationSymbol& target) {
  std::vector<RelationInput> out;
  for (const pack::RelationSymbol& symbol : relation.symbols) {
    if (symbol.name == target.name) continue;
    RelationInput input{&symbol, word_set_of(words(symbol.desc)), std::nullopt};
    for (const auto& [phrase, label] : pack.labels)
      if (label.kind == symbol.kind && label.role == symbol.role) extend_word_set(input.words, words(phrase));
    out.push_back(std::move(input));
  }
  return out;
}

const units::Dims* kind_dimension(const pack::Pack& pack, std::string_view kind) {
  const auto found = pack.kinds.find(std::string(kind));
  return found == pack.kinds.end() ? nullptr : &found->second.dim;
}

// Places every stated value on one input; false when some value finds no input clearly.
bool place_values(const pack::Pack& pack, const SearchIndex& index, const std::vector<StatedValue>& values,
                  std::vector<RelationInput>& inputs) {
  ScoreMatrix scores(values.size(), std::vector<float>(inputs.size(), 0.0f));
  if (!inputs.empty() && !pack.kinds.empty()) {
    std::vector<const units::Dims*> dimensions;
    for (const RelationInput& input : inputs) dimensions.push_back(kind_dimension(pack, input.symbol->kind));
    for (std::size_t v = 0; v < values.size(); ++v) {
      for (std::size_t x = 0; x < inputs.size(); ++x) {
        // An input whose kind the pack does not know takes no stated value.
        if (dimensions[x] == nullptr || *dimensions[x] != values[v].dimension) continue;
        float score = context_score(values[v].context_words, inputs[x].words, index.term_weights);
        bool alone = true;
        for (std::size_t other = 0; other < inputs.size(); ++other)
          if (other != x && dimensions[other] != nullptr && *dimensions[other] == values[v].dimension) alone = false;
        if (alone) score = score + only_input_bonus;
        scores[v][x] = score;
      }
    }
  }
  const Assignment assignment = assign_pairs(scores, relation_assignment_margin);
  if (!assignment.free_rows.empty()) return false;
  for (const auto& [v, x] : assignment.pairs) inputs[x].value = values[v].text;
  return true;
}

void add_implied_values(const QuestionReading& question, const Terms& terms, std::vector<RelationInput>& inputs) {
  if (inputs.empty()) return;
  for (const ImpliedTerm& implied : terms.implied) {
    if (!phrase_occurs(implied.phrase, question.words)) continue;
    // The role must match exactly here: "plain" is no wildcard for an implied value.
    const auto open = std::find_if(inputs.begin(), inputs.end(), [&](const RelationInput& input) {
      return input.symbol->kind == implied.kind && input.symbol->role == implied.role && !input.value;
    });
    if (open != inputs.end()) open->value = msg::fill("{} {}", num::float_repr(implied.value), implied.unit);
  }
}

bool is_needed(const RelationInput& input, const WordSet& situation) {
  const std::optional<pack::SymbolDefault>& given = input.symbol->default_value;
  if (!given) return true;
  return std::any_of(given->unless.begin(), given->unless.end(),
                     [&](const std::string& tag) { return situation.contains(tag); });
}

// The words a target accounts for: its description's and the pieces of its kind and role.
WordSet target_words(const pack::RelationSymbol& target) {
  WordSet out = word_set_of(words(target.desc));
  for (const std::string* text : {&target.kind, &target.role}) {
    std::string_view rest = *text;
    for (;;) {
      const std::size_t cut = rest.find('_');
      word_set_insert(out, normalize_word(rest.substr(0, cut)));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  }
  return out;
}

std::optional<CandidateReading> read_relation(const pack::Pack& pack, const SearchIndex& index,
                                              const pack::Relation& relation, const QuestionReading& question,
                                              const Terms& terms, float score) {
  const pack::RelationSymbol* target = target_symbol(relation, *question.label, question.asked);
  if (target == nullptr) return std::nullopt;

  CandidateReading reading;
  reading.key = relation.key;
  reading.target = target->name;
  for (const std::string& tag : relation.requires_) {
    if (question.situation.contains(tag)) continue;
    std::string written = tag;
    std::replace(written.begin(), written.end(), '_', ' ');
    reading.doubt.push_back(msg::fill(text::missing_situation_note, written));
  }
  if (std::any_of(relation.excludes.begin(), relation.excludes.end(),
                  [&](const std::string& tag) { return question.situation.contains(tag); }))
    return std::nullopt;

  std::vector<RelationInput> inputs = relation_inputs(pack, relation, *target);
  if (!place_values(pack, index, question.values, inputs)) return std::nullopt;
  add_implied_values(question, terms, inputs);

  // An input left without a value takes its default, unless the situation rules it out.
  for (const RelationInput& input : inputs)
    if (!input.value && is_needed(input, question.situation)) reading.needs.push_back(input.symbol->name);
  // Inputs follow the relation's symbol order, which the inputs keep.
  for (RelationInput& input : inputs)
    if (input.value) reading.inputs.push_back({input.symbol->name, lib::InputValue::text(std::move(*input.value))});

  reading.score = score;
  for (const ReaderNote& note : question.notes) reading.doubt.push_back(note.text);
  if (!question.leftover.empty()) {
    const WordSet covered = target_words(*target);
    for (const std::string& word : question.leftover)
      if (!covered.contains(word) && !COLLECTION_NOUNS.contains(word))
        reading.doubt.push_back(msg::fill(text::leftover_word_note, word, target->desc));
  }
  return reading;
}

}  // namespace

RelationReadings read_relations(const pack::Pack& pack, const SearchIndex& index,
                                std::span<const QuestionToken> tokens, std::span<const std::string> plain_words,
                                const std::vector<RankedEntry>& hits) {
  const Terms terms = read_terms(pack.terms);
  QuestionReading question = read_question(pack, tokens, plain_words, terms);
  RelationReadings out;
  const std::size_t examined = std::min(hits.size(), max_relation_hits);
  for (std::size_t i = 0; i < examined && question.label; ++i) {
    const pack::Relation* relation = pack.find_relation(index.entries[hits[i].entry].key);
    if (relation == nullptr) continue;
    if (std::optional<CandidateReading> reading = read_relation(pack, index, *relation, question, terms, hits[i].score))
      out.readings.push_back(std::move(*reading));
  }
  if (!question.label) question.notes.push_back(reader_note(ReaderNoteKind::UnnamedAsked));
  out.notes = std::move(question.notes);
  return out;
}

}  // namespace ask
