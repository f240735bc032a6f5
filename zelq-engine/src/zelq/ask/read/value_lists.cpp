#include "zelq/ask/read/value_lists.hpp"

// Sections: collection, placement.

#include <algorithm>

#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/form_match.hpp"
#include "zelq/ask/search/values.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Collection
// ---------------------------------------------------------------------------------------

namespace {

bool is_parenthesised(const QuestionToken& token) {
  return token.kind == TokenKind::Group && token.text.starts_with('(');
}

bool has_list_inputs(const pack::Procedure& procedure) {
  return std::any_of(procedure.inputs.begin(), procedure.inputs.end(),
                     [](const pack::ProcInput& input) { return takes_values(input, ValueInputs::List); });
}

void collect_group(const ProcedureQuestion& question, std::size_t position, ReadingState& state) {
  const QuestionToken& group = question.tokens[position];
  // Pairs such as "(1, 2) and (3, 4)" are points, which only a documented form reads; one
  // parenthesised list may still be a list. Counted over all tokens, used or not.
  if (is_parenthesised(group) &&
      std::count_if(question.tokens.begin(), question.tokens.end(), is_parenthesised) >= 2)
    state.note(Doubt::PairsNeedForm);
  if (std::optional<json::Value> list = parse_value_list(group.text))
    state.lists.push_back(ValueList{position, lib::InputValue::json_value(std::move(*list))});
  else
    state.note(Doubt::ListNotNumbers);
  state.used[position] = true;
}

// The positions of the run of numbers that starts at `start`: numbers separated by a
// comma, "and" or ", and", where "and" marks the last one.
std::vector<std::size_t> number_run(std::span<const QuestionToken> tokens, const std::vector<bool>& used,
                                    std::size_t start) {
  std::vector<std::size_t> run{start};
  const auto is_comma = [&](std::size_t k) { return k < tokens.size() && tokens[k].text == ","; };
  for (;;) {
    std::size_t r = run.back() + 1;
    const bool comma = is_comma(r);
    if (comma) ++r;
    const bool last = r < tokens.size() && tokens[r].kind == TokenKind::Word && tokens[r].lower == "and";
    if (last) ++r;
    if (!comma && !last) break;  // the numbers of a list are separated
    // "4, 5 and 6, 7": this "and" joins two parts of a sentence, not a list's last numbers.
    if (last && is_comma(r + 1)) break;
    if (r >= tokens.size() || tokens[r].kind != TokenKind::Number || used[r]) break;
    if (run.size() == max_run_numbers) break;
    run.push_back(r);
    if (last) break;
  }
  return run;
}

// The run's numbers as JSON numbers in the JSON writer's float notation (null when not
// finite).
json::Value run_value(std::span<const QuestionToken> tokens, const std::vector<std::size_t>& run) {
  json::Array numbers;
  numbers.reserve(run.size());
  for (std::size_t position : run) numbers.push_back(json::Value::number(tokens[position].value));
  return json::Value(std::move(numbers));
}

}  // namespace

void collect_value_lists(const ProcedureQuestion& question, ReadingState& state) {
  const std::span<const QuestionToken> tokens = question.tokens;
  const bool reads_runs = has_list_inputs(question.procedure);
  for (std::size_t p = 0; p < tokens.size(); ++p) {
    if (state.used[p]) continue;
    if (tokens[p].kind == TokenKind::Group) {
      collect_group(question, p, state);
    } else if (tokens[p].kind == TokenKind::Number && reads_runs) {
      const std::vector<std::size_t> run = number_run(tokens, state.used, p);
      // One or two numbers are no list: they stay free for the stated numbers.
      if (run.size() < 3) continue;
      state.lists.push_back(ValueList{p, lib::InputValue::json_value(run_value(tokens, run))});
      // The commas and "and" between the numbers stay free.
      for (std::size_t position : run) state.used[position] = true;
      p = run.back();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------------------

namespace {

bool list_fits(const ValueList& list, const pack::ProcInput& input) {
  const std::size_t depth = list_depth(list.value.as_json());
  return input.type == pack::InputType::Vector ? depth == 1 : depth == 2;
}

// With two or more lists and inputs, the words before each list may tell which is which.
// True when every list was taken.
bool place_by_words(const ProcedureQuestion& question, const std::vector<const pack::ProcInput*>& inputs,
                    ReadingState& state) {
  ScoreMatrix scores(state.lists.size(), std::vector<float>(inputs.size(), 0.0f));
  bool any_score = false;
  for (std::size_t row = 0; row < state.lists.size(); ++row) {
    const ValueList& list = state.lists[row];
    const std::vector<ContextWord> context = context_words(question.tokens, list.position, 0);
    for (std::size_t column = 0; column < inputs.size(); ++column) {
      if (!list_fits(list, *inputs[column])) continue;
      scores[row][column] = context_score(context, question.input_words(*inputs[column]), question.index.term_weights);
      any_score = any_score || scores[row][column] > 0.0f;
    }
  }
  const Assignment assignment = assign_pairs(scores, list_margin);
  if (!assignment.free_rows.empty()) {
    if (any_score) state.note(Doubt::ListsUnclear);
    return false;
  }
  for (const auto& [row, column] : assignment.pairs) state.bind(inputs[column]->symbol, state.lists[row].value);
  return true;
}

// Each list takes the first input from the cursor that it fits. An optional input it does
// not fit is passed over; a required one stops the walk, and the next list tries it again.
void place_in_order(const std::vector<const pack::ProcInput*>& inputs, ReadingState& state) {
  std::size_t cursor = 0;
  for (const ValueList& list : state.lists) {
    std::size_t k = cursor;
    for (; k < inputs.size(); ++k) {
      if (list_fits(list, *inputs[k])) break;
      if (inputs[k]->required) break;
    }
    if (k < inputs.size() && list_fits(list, *inputs[k])) {
      state.bind(inputs[k]->symbol, list.value);
      cursor = k + 1;
    } else {
      ++state.unread;
      cursor = k;
    }
  }
}

}  // namespace

void place_value_lists(const ProcedureQuestion& question, ReadingState& state) {
  const std::vector<const pack::ProcInput*> inputs = OpenListInputs(question.procedure, state.bound).rest();
  if (state.lists.size() >= 2 && inputs.size() >= 2 && place_by_words(question, inputs, state)) {
    state.lists.clear();
    return;
  }
  place_in_order(inputs, state);
}

}  // namespace ask
