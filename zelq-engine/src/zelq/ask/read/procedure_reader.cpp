/*
 * Reads a question against one procedure capability. The stages run in a fixed order over one
 * ReadingState, and each stage sees the inputs bound before it. Named values, value lists, stated
 * numbers and written choices bind inputs. collect_inputs then splits the procedure's inputs into
 * bound ones and required ones left open. The target, mention, rival and asked-word checks follow
 * and add doubt notes. The reading is assembled from the state with its score left for the caller.
 * A question read by several procedures shares one QuestionFacts.
 */
#include "zelq/ask/read/procedure_reader.hpp"

// Sections: choices, inputs and needs, the main road.

#include <algorithm>
#include <cmath>

#include "zelq/ask/read/stated_values.hpp"
#include "zelq/ask/read/value_lists.hpp"
#include "zelq/ask/read/words.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Choices
// ---------------------------------------------------------------------------------------

namespace {

// Whether the words occur as a run of consecutive plain words, anywhere.
bool is_written(std::span<const std::string> plain, const std::vector<std::string>& phrase) {
  if (phrase.empty()) return false;  // a choice of signs only
  // The phrase must appear as consecutive words: the plain words "low pass filter" contain "low
  // pass", but "low filter pass" does not.
  return std::search(plain.begin(), plain.end(), phrase.begin(), phrase.end()) != plain.end();
}

}  // namespace

void read_choices(const ProcedureQuestion& question, std::span<const std::string> plain_words, ReadingState& state) {
  // Listed before any is bound, against the inputs bound by the earlier stages.
  const std::vector<const pack::ProcInput*> inputs = OpenChoiceInputs(question.procedure, state.bound).rest();
  for (const pack::ProcInput* input : inputs) {
    std::vector<const std::string*> written;
    for (const std::string& choice : input->choices)
      if (is_written(plain_words, phrase_words(choice))) written.push_back(&choice);
    // With no choice written the input stays open, and collect_inputs lists it as a need if it is
    // required.
    if (written.size() == 1) state.bind(input->symbol, lib::InputValue::text(*written.front()));
    // Several written choices bind nothing, so a required input stays a need and the reading is
    // not complete.
    if (written.size() >= 2) state.note(Doubt::SeveralChoices, input->symbol);
  }
}

// ---------------------------------------------------------------------------------------
// Inputs and needs
// ---------------------------------------------------------------------------------------

namespace {

// The first word of an optional input's meaning that the question says and that few
// capabilities hold: the question may mean that input, which the reader does not read.
std::optional<std::string> mentioned_optional_word(const pack::ProcInput& input, const WordSet& question_words,
                                                   float rarity, const TermWeights& weights) {
  // The words are taken by value, so the matching one can be moved out.
  for (std::string& word : words(input.meaning)) {
    // Collection nouns are skipped, as are words the question does not contain.
    if (COLLECTION_NOUNS.contains(word) || !question_words.contains(word)) continue;
    const auto weight = weights.find(word);
    // A NaN weight is never rare.
    if (weight == weights.end() || !(weight->second >= rarity)) continue;
    return std::move(word);
  }
  return std::nullopt;
}

}  // namespace

InputsAndNeeds collect_inputs(const ProcedureQuestion& question, const WordSet& question_words, float rarity,
                              ReadingState& state) {
  InputsAndNeeds out;
  for (const pack::ProcInput& input : question.procedure.inputs) {
    // A bound input is listed whether it is required or not.
    if (const auto bound = state.bound.find(input.symbol); bound != state.bound.end()) {
      out.inputs.push_back(lib::NamedInput{input.symbol, bound->second});
    } else if (input.required) {
      out.needs.push_back(input.symbol);
    } else if (input.type != pack::InputType::Choice) {
      if (std::optional<std::string> word =
              mentioned_optional_word(input, question_words, rarity, question.index.term_weights))
        state.note(Doubt::OptionalMentioned, *word, input.symbol);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// The main road
// ---------------------------------------------------------------------------------------

CandidateReading read_procedure(const pack::Pack& pack, const SearchIndex& index, const pack::Procedure& procedure,
                                std::span<const QuestionToken> tokens) {
  // These plain words feed only the facts here; each call reads the facts anew.
  const std::vector<std::string> words = plain_words(tokens);
  return read_procedure(ProcedureQuestion{pack, index, procedure, tokens}, question_facts(tokens, words, index));
}

CandidateReading read_procedure(const ProcedureQuestion& question, const QuestionFacts& facts) {
  // The state is sized by the token count, lead-in included.
  ReadingState state(question.tokens.size());
  read_named_values(question, state);
  collect_value_lists(question, state);
  place_value_lists(question, state);
  place_stated_numbers(question, facts.numbers, state);
  read_choices(question, facts.plain_words, state);

  // This runs after every binding stage, so the needs reflect the final binds. Its notes come
  // before those of the target checks.
  InputsAndNeeds inputs = collect_inputs(question, facts.words, facts.rarity_threshold, state);
  std::optional<std::string> target = check_target(question, facts, state);
  check_mentions(question, facts, state);
  check_rivals(question, facts, state);
  // Only this last check yields the own score. The caller adds it to the hit score.
  const float own_score = check_asked_words(question, facts, target, state);

  CandidateReading reading;
  reading.key = question.procedure.key;
  reading.inputs = std::move(inputs.inputs);
  reading.needs = std::move(inputs.needs);
  reading.doubt = std::move(state.doubt_notes);
  reading.target = std::move(target);
  // Values that no stage could place remain counted here.
  reading.unread = state.unread;
  reading.own_score = own_score;
  return reading;
}

}  // namespace ask
