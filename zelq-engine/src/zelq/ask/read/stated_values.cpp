#include "zelq/ask/read/stated_values.hpp"

// Sections: kinds and value forms, named values, stated numbers.

#include <algorithm>
#include <cmath>

#include "zelq/ask/read/words.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Kinds and value forms
// ---------------------------------------------------------------------------------------

namespace {

bool is_dimensionless(const units::Dims& dims) {
  return std::all_of(dims.begin(), dims.end(), [](const units::Fraction& exponent) { return exponent.num == 0; });
}

// The dimension of the input's kind, for a dimensioned input (is_dimensioned).
std::optional<units::Dims> kind_dimension(const pack::Pack& pack, const pack::ProcInput& input) {
  const auto found = pack.kinds.find(input.kind);
  if (found == pack.kinds.end() || is_dimensionless(found->second.dim)) return std::nullopt;
  return found->second.dim;
}

// Whether a number with this unit (or none) may stand for an input of the kind's
// dimension (none for a dimensionless input).
bool unit_suits(const std::optional<units::Dims>& dimension, const std::optional<UnitRead>& unit) {
  if (!dimension) return !unit || is_dimensionless(unit->parsed.dim);
  return unit && unit->parsed.dim == *dimension;
}

bool unit_suits(const pack::Pack& pack, const pack::ProcInput& input, const std::optional<UnitRead>& unit) {
  return unit_suits(kind_dimension(pack, input), unit);
}

bool has_percent_sign(std::span<const QuestionToken> tokens, std::size_t position) {
  return position + 1 < tokens.size() && tokens[position + 1].text == "%";
}

bool has_fraction(double x) { return x - std::trunc(x) != 0.0; }

// A quantity as the solver reads it: the number as written, a blank, the unit as written.
lib::InputValue quantity_form(const QuestionToken& number, const UnitRead& unit) {
  return lib::InputValue::text(msg::fill("{} {}", number.text, unit.text));
}

void mark_used(ReadingState& state, std::size_t first, std::size_t count) {
  for (std::size_t k = first; k < first + count && k < state.used.size(); ++k) state.used[k] = true;
}

// Whatever becomes of the number, the tokens of its unit are no question words.
void mark_unit_tokens(ReadingState& state, std::size_t number_position, const std::optional<UnitRead>& unit) {
  if (!unit) return;
  const std::size_t end = std::min(number_position + 1 + unit->count, state.unit_tokens.size());
  for (std::size_t k = number_position + 1; k < end; ++k) state.unit_tokens[k] = true;
}

}  // namespace

bool is_dimensioned(const pack::Pack& pack, const pack::ProcInput& input) {
  const auto found = pack.kinds.find(input.kind);
  return found != pack.kinds.end() && !is_dimensionless(found->second.dim);
}

lib::InputValue integer_form(double x) {
  constexpr double two_to_63 = 9223372036854775808.0;
  if (std::isnan(x)) return lib::InputValue::integer(0);
  if (std::fabs(x) >= two_to_63) return lib::InputValue::floating(x);
  return lib::InputValue::integer(static_cast<std::int64_t>(std::trunc(x)));
}

// ---------------------------------------------------------------------------------------
// Named values
// ---------------------------------------------------------------------------------------

namespace {

const pack::ProcInput* input_named(const ProcedureQuestion& question, std::string_view lower_symbol) {
  const std::vector<std::string>& symbols = question.words().input_symbols;
  for (std::size_t k = 0; k < symbols.size(); ++k)
    if (symbols[k] == lower_symbol) return &question.procedure.inputs[k];
  return nullptr;
}

bool takes_numbers(const pack::ProcInput& input) { return takes_values(input, ValueInputs::Number); }

// A word value stands alone: the question ends after it, or a sentence sign or "and" follows.
bool ends_word_value(std::span<const QuestionToken> tokens, std::size_t after) {
  if (after >= tokens.size()) return true;
  const QuestionToken& next = tokens[after];
  static constexpr std::string_view enders = "!,.;?";
  return (next.text.size() == 1 && enders.find(next.text[0]) != std::string_view::npos) || next.lower == "and";
}

// The value of a word written after the symbol of a choice or text input.
std::optional<lib::InputValue> word_value(std::span<const QuestionToken> tokens, std::size_t i,
                                          const pack::ProcInput& input, ReadingState& state) {
  if (input.type != pack::InputType::Choice && input.type != pack::InputType::Text) return std::nullopt;
  if (ends_word_value(tokens, i + 3)) return lib::InputValue::text(tokens[i + 2].text);
  state.note(Doubt::ExpressionNotRead, input.symbol);
  return std::nullopt;
}

// The value of a number written after the symbol of a number input, with its unit.
std::optional<lib::InputValue> number_value(const ProcedureQuestion& question, std::size_t i,
                                            const pack::ProcInput& input, ReadingState& state) {
  if (!takes_numbers(input)) return std::nullopt;
  const QuestionToken& number = question.tokens[i + 2];
  const std::optional<UnitRead> unit = read_unit_text(question.tokens, i + 2);
  mark_unit_tokens(state, i + 2, unit);
  if (is_dimensioned(question.pack, input)) {
    if (!unit_suits(question.pack, input, unit)) {
      state.note(Doubt::NeedsUnit, input.symbol);
      return std::nullopt;
    }
    mark_used(state, i + 3, unit->count);
    return quantity_form(number, *unit);
  }
  if (!unit_suits(question.pack, input, unit)) {
    state.note(Doubt::PureNumberWithUnit, input.symbol);
    return std::nullopt;
  }
  // Even an integer input gets the float: a named value is never put in integer form.
  if (has_percent_sign(question.tokens, i + 2)) {
    state.used[i + 3] = true;
    return lib::InputValue::floating(number.value / 100.0);
  }
  return lib::InputValue::floating(number.value);
}

std::optional<lib::InputValue> group_value(const QuestionToken& group, const pack::ProcInput& input) {
  if (takes_numbers(input)) return std::nullopt;
  std::optional<json::Value> list = parse_value_list(group.text);
  if (!list) return std::nullopt;
  return lib::InputValue::json_value(std::move(*list));
}

}  // namespace

void read_named_values(const ProcedureQuestion& question, ReadingState& state) {
  const std::span<const QuestionToken> tokens = question.tokens;
  if (tokens.size() <= 2) return;
  for (std::size_t i = 0; i + 3 <= tokens.size(); ++i) {
    // The used flags play no part: a named value is read wherever it stands.
    if (tokens[i].kind != TokenKind::Word || (tokens[i + 1].text != "=" && tokens[i + 1].text != ":")) continue;
    const QuestionToken& value = tokens[i + 2];
    const pack::ProcInput* input = input_named(question, tokens[i].lower);
    if (input == nullptr) {
      // Another capability's input: its value belongs to no input here.
      const bool another_input = question.index.input_symbols.contains(tokens[i].lower);
      if (another_input && (value.kind == TokenKind::Number || value.kind == TokenKind::Group)) {
        state.used[i + 2] = true;
        ++state.unread;
        if (value.kind == TokenKind::Number) mark_unit_tokens(state, i + 2, read_unit_text(tokens, i + 2));
      }
      continue;
    }
    std::optional<lib::InputValue> read;
    switch (value.kind) {
      case TokenKind::Word: read = word_value(tokens, i, *input, state); break;
      case TokenKind::Number: read = number_value(question, i, *input, state); break;
      case TokenKind::Group: read = group_value(value, *input); break;
      case TokenKind::Other: break;
    }
    if (!read) continue;
    if (state.bound.contains(input->symbol)) state.note(Doubt::GivenTwice, input->symbol);
    state.bind(input->symbol, std::move(*read));
    mark_used(state, i, 3);
  }
}

// ---------------------------------------------------------------------------------------
// Stated numbers
// ---------------------------------------------------------------------------------------

namespace {

StatedNumber stated_number(std::span<const QuestionToken> tokens, std::size_t position,
                           const TermWeights& term_weights) {
  StatedNumber out{position, tokens[position].value, read_unit_text(tokens, position),
                   has_percent_sign(tokens, position), {}};
  const std::size_t skip = out.percent ? 1 : (out.unit ? out.unit->count : 0);
  out.context = weighed_context(context_words(tokens, position, skip), term_weights);
  return out;
}

bool number_fits(const std::optional<units::Dims>& dimension, const StatedNumber& number,
                 const pack::ProcInput& input) {
  if (!unit_suits(dimension, number.unit)) return false;
  return input.type != pack::InputType::Integer || (!has_fraction(number.value) && !number.percent);
}

// Whether the words around the number describe one of the procedure's outputs.
bool describes_result(const ProcedureWords& procedure, const StatedNumber& number) {
  for (const OutputWords& output : procedure.outputs)
    if (context_score(number.context, output.meaning) > 0.0f) return true;
  return false;
}

// An input whose meaning names no quantity of its own ("number of samples").
bool names_no_quantity(const pack::ProcInput& input) {
  const std::vector<std::string> meaning = words(input.meaning);
  return std::all_of(meaning.begin(), meaning.end(), [](const std::string& word) {
    return COLLECTION_NOUNS.contains(word) || uni::char_count(word) < 2;
  });
}

// The lone number rule: a number that no words placed may still go to the one required
// input left open, when that input names no quantity of its own and the words around the
// number describe no result.
bool lone_number_fits(const ProcedureQuestion& question, const StatedNumber& number, const std::vector<float>& row,
                      const pack::ProcInput& input) {
  if (!std::all_of(row.begin(), row.end(), [](float score) { return score == 0.0f; })) return false;
  if (is_dimensioned(question.pack, input)) return false;
  if (input.type == pack::InputType::Integer && has_fraction(number.value)) return false;
  if (number.unit && !is_dimensionless(number.unit->parsed.dim)) return false;
  return names_no_quantity(input) && !describes_result(question.words(), number);
}

void take_lone_number(const ProcedureQuestion& question, const std::vector<const StatedNumber*>& numbers,
                      const std::vector<const pack::ProcInput*>& inputs, const ScoreMatrix& scores,
                      Assignment& assignment) {
  if (assignment.free_rows.size() != 1) return;
  std::optional<std::size_t> column;
  for (std::size_t free_column : assignment.free_columns) {
    if (!inputs[free_column]->required) continue;
    if (column) return;  // two required inputs left: the number could be either
    column = free_column;
  }
  if (!column) return;
  const std::size_t row = assignment.free_rows.front();
  if (!lone_number_fits(question, *numbers[row], scores[row], *inputs[*column])) return;
  assignment.pairs.emplace_back(row, *column);
  assignment.free_rows.clear();
}

// A pair stands even when the words around its number fit an output better than its
// input; the note keeps the reading from being complete.
void check_result_words(const ProcedureQuestion& question, const StatedNumber& number, const pack::ProcInput& input,
                        ReadingState& state) {
  const float in = context_score(number.context, question.input_words(input));
  // An output's words as an input's are made: its meaning and the pieces of its symbol.
  for (const OutputWords& output : question.words().outputs) {
    if (context_score(number.context, output.meaning_and_pieces) > in) {
      state.note(Doubt::WordsDescribeResult, question.tokens[number.position].text, input.symbol);
      return;
    }
  }
}

// A number written without a unit as the capability's own name writes it (the "555" of a
// 555 timer) names the capability; it states no value.
void drop_name_numbers(const ProcedureQuestion& question, std::vector<const StatedNumber*>& numbers) {
  const auto without_unit = [](const StatedNumber* number) { return !number->unit; };
  // Most questions write a unit after every number: the name need not be read then.
  if (std::none_of(numbers.begin(), numbers.end(), without_unit)) return;
  const std::vector<QuestionToken>& name = question.words().name_tokens;
  const auto in_name = [&](const std::string& text) {
    return std::any_of(name.begin(), name.end(), [&](const QuestionToken& token) {
      return token.kind == TokenKind::Number && token.text == text;
    });
  };
  std::erase_if(numbers, [&](const StatedNumber* number) {
    return without_unit(number) && in_name(question.tokens[number->position].text);
  });
}

lib::InputValue placed_value(const ProcedureQuestion& question, const StatedNumber& number,
                             const pack::ProcInput& input) {
  if (is_dimensioned(question.pack, input)) return quantity_form(question.tokens[number.position], *number.unit);
  // A percentage goes in as a fraction unless the input is itself counted in percent.
  if (number.percent && lower_case(input.meaning).find("percent") == std::string::npos)
    return lib::InputValue::floating(number.value / 100.0);
  if (input.type == pack::InputType::Integer) return integer_form(number.value);
  return lib::InputValue::floating(number.value);
}

}  // namespace

std::vector<StatedNumber> stated_numbers(std::span<const QuestionToken> tokens, const TermWeights& term_weights) {
  std::vector<StatedNumber> out;
  for (std::size_t position = 0; position < tokens.size(); ++position) {
    if (tokens[position].kind != TokenKind::Number) continue;
    if (position > 0 && tokens[position - 1].text == "^") continue;
    out.push_back(stated_number(tokens, position, term_weights));
  }
  return out;
}

void place_stated_numbers(const ProcedureQuestion& question, const std::vector<StatedNumber>& stated,
                          ReadingState& state) {
  std::vector<const StatedNumber*> numbers;
  for (const StatedNumber& number : stated) {
    if (state.used[number.position]) continue;
    numbers.push_back(&number);
    mark_unit_tokens(state, number.position, number.unit);
  }
  drop_name_numbers(question, numbers);
  const std::vector<const pack::ProcInput*> inputs = OpenNumberInputs(question.procedure, state.bound).rest();
  // Looked up once for each input rather than for each of up to 400 numbers.
  std::vector<const WordSet*> input_sets;
  std::vector<std::optional<units::Dims>> dimensions;
  for (const pack::ProcInput* input : inputs) {
    input_sets.push_back(&question.input_words(*input));
    dimensions.push_back(kind_dimension(question.pack, *input));
  }

  ScoreMatrix scores(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
  for (std::size_t row = 0; row < numbers.size(); ++row)
    for (std::size_t column = 0; column < inputs.size(); ++column)
      if (number_fits(dimensions[column], *numbers[row], *inputs[column]))
        scores[row][column] = context_score(numbers[row]->context, *input_sets[column]);

  Assignment assignment = assign_pairs(scores, number_margin);
  take_lone_number(question, numbers, inputs, scores, assignment);
  for (const auto& [row, column] : assignment.pairs)
    check_result_words(question, *numbers[row], *inputs[column], state);
  for (const auto& [row, column] : assignment.pairs)
    state.bind(inputs[column]->symbol, placed_value(question, *numbers[row], *inputs[column]));
  state.unread += assignment.free_rows.size();
}

}  // namespace ask
