// The truth table kind: every assignment of the boolean variables of a text input, each
// row computed by the capability itself with the input rewritten.
//
// Sections: shared readers; assignment mode; formula mode; drawing.

#include "zelq/platform/msg.hpp"
#include "zelq/figures/truth_table.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/knobs.hpp"
#include "zelq/figures/labels.hpp"
#include "zelq/figures/plot.hpp"
#include "zelq/figures/rewrite.hpp"
#include "zelq/figures/svg_text.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// Up to this many variables a table, above it (up to 6) a Karnaugh map.
constexpr std::size_t kMostTableVariables = 4;
// Six variables give at most 64 rows or map cells, and as many solves per column.
constexpr std::size_t kMostVariables = 6;
// At most this many text inputs that parse as formulas are taken, in input order.
constexpr std::size_t kMostFormulas = 3;

// The value of the first output of that name: a boolean as 1 or 0, a finite number.
std::optional<double> cell_value(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  const AnswerOutput* output = find_output(outputs, name);
  if (output == nullptr) return std::nullopt;
  // A boolean is tested before any number, so true becomes 1 and false becomes 0. Anything else
  // goes through finite_number.
  if (output->value.is_bool()) return output->value.as_bool() ? 1.0 : 0.0;
  return finite_number(output->value);
}

// Each call spends one solve from the sampler's budget. The result is empty when the solve fails
// or the named output is neither a boolean nor a finite number.
std::optional<double> solved_value(Sampler& sampler, const std::vector<lib::NamedInput>& inputs,
                                   std::string_view name) {
  std::optional<engine::Answer> answer = sampler.solve_point(inputs);
  if (!answer) return std::nullopt;
  return cell_value(answer_outputs(sampler.model(), sampler.key(), *answer), name);
}

// The most significant bit comes first: row 5 with k = 3 gives [1, 0, 1]. So variable 0 is the
// high bit, the same order used to build entered_row and Ring::row.
std::vector<int> row_bits(std::size_t row, std::size_t k) {
  std::vector<int> bits;
  for (std::size_t i = 0; i < k; ++i) bits.push_back(static_cast<int>((row >> (k - 1 - i)) & 1));
  return bits;
}

// Empty values are not counted.
std::size_t count_nonzero(const std::vector<std::optional<double>>& values) {
  return std::count_if(values.begin(), values.end(),
                       [](const std::optional<double>& v) { return v && *v != 0; });
}

std::size_t count_present(const std::vector<std::optional<double>>& values) {
  return std::count_if(values.begin(), values.end(),
                       [](const std::optional<double>& v) { return v.has_value(); });
}

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The spelling of a bit in the manner of the value as entered: "0"/"1", "t"/"f" or
// "true"/"false", upper-cased or capitalised as the entered value was.
// A cell holding a value: its box (shaded darker for a non-zero value) and the value to
// four significant digits centred at (text_x, text_y).
struct CellBox {
  double x, y, width, height;
};
// The box class depends only on whether v is non-zero; the number is escaped before it is written.
void append_value_cell(std::string& body, double v, CellBox box, double text_x, double text_y, double font_size) {
  append_element(body,
                 "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" "
                 "height=\"{:.1}\"/><text class=\"zelqp-bt\" x=\"{:.1}\" y=\"{:.1}\" "
                 "text-anchor=\"middle\" font-size=\"{:.0}\">{}</text>",
                 {v != 0 ? "zelqp-b" : "zelqp-b4", box.x, box.y, box.width, box.height, text_x, text_y, font_size,
                  xml_escape(num::format_sig(v, 4))});
}

std::string bit_spelling(std::string_view entered, bool bit) {
  std::string word;
  if (entered == "0" || entered == "1") {
    word = bit ? "1" : "0";
  } else if (entered.size() == 1 && (entered[0] == 't' || entered[0] == 'f' || entered[0] == 'T' ||
                                     entered[0] == 'F')) {
    word = bit ? "t" : "f";
  } else {
    word = bit ? "true" : "false";
  }
  // The all-upper test comes first, so "T" gives "T"/"F" and "TRUE" gives "TRUE"/"FALSE", while
  // "True" gives "True"/"False". Digits are not upper-case, so "0"/"1" stay as they are.
  if (!entered.empty() && std::all_of(entered.begin(), entered.end(), is_ascii_upper)) {
    // Subtracting 32 turns an ASCII lower-case letter into its upper-case form.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  } else if (!entered.empty() && is_ascii_upper(entered.front())) {
    word = capitalize(word);
  }
  return word;
}

// Up to 4 variables, every column is drawn as a table. With more, only the last column is drawn,
// as a Karnaugh map.
std::string draw_columns(const std::vector<std::string>& variables,
                         const std::vector<TableColumn>& columns,
                         std::optional<std::size_t> ringed_row, std::string_view note) {
  if (variables.size() <= kMostTableVariables) {
    return truth_table_rows(variables, columns, ringed_row, note);
  }
  return karnaugh_map(variables, columns.back().values, ringed_row, note);
}

// ---------------------------------------------------------------------------------------
// Assignment mode

std::optional<FigureBody> assignment_table(Sampler& sampler, const PlanContext& context,
                                           const AnswerOutput& shown, const std::string& label,
                                           const std::string& input_name, const std::string& text,
                                           const std::vector<BoolAssignment>& assignments) {
  std::size_t k = assignments.size();
  std::size_t n = std::size_t{1} << k;
  // The entered row is read from the base answer, so n − 1 solves are needed: with k = 3, n = 8
  // and at least 7 must remain.
  if (sampler.remaining() + 1 < n) return std::nullopt;
  std::vector<std::string> variables;
  std::size_t entered_row = 0;
  for (std::size_t i = 0; i < k; ++i) {
    variables.push_back(assignments[i].name);
    // Variable i sets bit k−1−i, the same order as row_bits, so the row matching the entered
    // assignment is found without a solve.
    if (assignment_truth(text, assignments[i])) entered_row |= std::size_t{1} << (k - 1 - i);
  }

  TableColumn column{shown.name, {}};
  for (std::size_t row = 0; row < n; ++row) {
    if (row == entered_row) {
      column.values.push_back(cell_value(context.outputs, shown.name));
      continue;
    }
    std::vector<int> bits = row_bits(row, k);
    std::string rewritten;
    std::size_t copied = 0;
    // Each assignment's value span is replaced by the spelling of that row's bit, and the text
    // between spans is copied. This relies on the assignments coming in text order without
    // overlap.
    for (std::size_t i = 0; i < k; ++i) {
      const BoolAssignment& a = assignments[i];
      rewritten += text.substr(copied, a.value_start - copied);
      std::string_view entered = std::string_view(text).substr(a.value_start, a.value_end - a.value_start);
      rewritten += bit_spelling(entered, bits[i] == 1);
      copied = a.value_end;
    }
    rewritten += text.substr(copied);
    column.values.push_back(
        solved_value(sampler, inputs_with_text(context.inputs, input_name, rewritten), shown.name));
  }
  // A column with fewer than two computed cells shows nothing, so no figure is made.
  if (count_present(column.values) < 2) return std::nullopt;

  std::size_t nonzero = count_nonzero(column.values);
  bool map = k > kMostTableVariables;
  std::string body = draw_columns(variables, {column}, entered_row, context.summary);
  std::string title = fill_template("Truth table: {} for every value of {}",
                                    {shown.name, clip_text(msg::joined(variables, ", "), 40)});
  // Placeholder {1}, the row count, is used twice. The final value can be read directly because
  // truth_table chose shown only where cell_value gives a number.
  std::string description = fill_template(
      "{0} for each of the {1} assignments of 0 and 1 to {2}{3}, each computed with that "
      "assignment as {4} and your other inputs as entered; {5} of {1} give a nonzero value. "
      "{6}: your {4} ({7}) gives {8} = {9}.",
      {capitalize(strip_paren_suffix(label)), n, msg::joined(variables, ", "),
       map ? " (cells ordered as a Karnaugh map)" : "", input_name, nonzero,
       map ? "Ringed cell" : "Ringed row", clip_text(text, 40), shown.name,
       num::format_sig(*cell_value(context.outputs, shown.name), 4)});
  return FigureBody{std::move(title), std::move(body), std::move(description)};
}

// ---------------------------------------------------------------------------------------
// Formula mode

std::vector<lib::NamedInput> with_formula_texts(const std::vector<lib::NamedInput>& inputs,
                                                const std::vector<FormulaInput>& formulas,
                                                const std::vector<std::string>& texts) {
  // Each formula input's text is replaced in turn; texts must run parallel to formulas.
  std::vector<lib::NamedInput> out = inputs;
  for (std::size_t i = 0; i < formulas.size(); ++i) out = inputs_with_text(out, formulas[i].name, texts[i]);
  return out;
}

// row holds the assignment as an index in the row_bits order, and bits holds that assignment's
// bits in the order of the variables.
struct Ring {
  std::string output_name;
  std::size_t row = 0;
  std::vector<int> bits;
};

// The first object output whose members assign booleans or numbers to variables only.
std::optional<Ring> ringed_assignment(const PlanContext& context,
                                      const std::vector<std::string>& variables) {
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_object()) continue;
    const json::Object& members = output.value.as_object();
    // An empty object, or one with more members than there are variables, cannot be such an
    // assignment.
    if (members.empty() || members.size() > variables.size()) continue;
    bool readable = std::all_of(members.begin(), members.end(), [&](const json::Member& m) {
      return std::find(variables.begin(), variables.end(), m.name) != variables.end() &&
             (m.value.is_bool() || finite_number(m.value).has_value());
    });
    if (!readable) continue;
    Ring ring{output.name, 0, {}};
    std::size_t k = variables.size();
    for (std::size_t i = 0; i < k; ++i) {
      const json::Value* member = members.find(variables[i]);
      // A variable missing from the object counts as 0, and a non-zero number as 1. With variables
      // [a, b, c], the object {a: true, c: 2} gives bits 1, 0, 1, which is row 5.
      bool on = member != nullptr &&
                (member->is_bool() ? member->as_bool() : *finite_number(*member) != 0);
      ring.bits.push_back(on ? 1 : 0);
      if (on) ring.row |= std::size_t{1} << (k - 1 - i);
    }
    return ring;
  }
  return std::nullopt;
}

std::optional<FigureBody> formula_table(Sampler& sampler, const PlanContext& context) {
  // The primary output is used when it is a boolean; otherwise the first boolean output is used.
  const AnswerOutput* boolean = nullptr;
  const AnswerOutput* primary = find_output(context.outputs, context.primary);
  if (primary != nullptr && primary->value.is_bool()) {
    boolean = primary;
  } else {
    for (const AnswerOutput& output : context.outputs) {
      if (output.value.is_bool()) {
        boolean = &output;
        break;
      }
    }
  }
  if (boolean == nullptr) return std::nullopt;
  std::string label = output_label(context.outputs, boolean->name);
  std::vector<FormulaInput> formulas = formula_inputs(context, kMostFormulas);
  if (formulas.empty()) return std::nullopt;

  std::vector<std::string> variables;
  for (const FormulaInput& f : formulas) {
    for (const VariableOccurrence& occurrence : f.formula.occurrences) variables.push_back(occurrence.name);
  }
  // Sorting and removing duplicates gives each variable once across all formulas, in byte order,
  // with the first variable as the high bit of the row index.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  if (variables.size() > kMostVariables) return std::nullopt;
  std::size_t k = variables.size();
  std::size_t n = std::size_t{1} << k;
  // The full cost is checked step by step below; this is only the least that any table needs.
  if (sampler.remaining() < n + 1) return std::nullopt;

  // The capability decides which spelling of true and false it reads.
  std::string true_literal;
  std::string false_literal;
  std::optional<double> reference;
  // The spelling "1"/"0" is tried before "true"/"false". The first one that gets an answer with
  // every formula set to true fixes both literals, at a cost of one or two solves.
  for (auto [t, f] : {std::pair{"1", "0"}, std::pair{"true", "false"}}) {
    std::vector<std::string> texts(formulas.size(), t);
    reference = solved_value(sampler, with_formula_texts(context.inputs, formulas, texts), boolean->name);
    if (reference) {
      true_literal = t;
      false_literal = f;
      break;
    }
  }
  if (!reference) return std::nullopt;
  // base sets every formula input to the true literal. Each formula column changes only its own
  // input on top of it.
  std::vector<lib::NamedInput> base =
      with_formula_texts(context.inputs, formulas, std::vector<std::string>(formulas.size(), true_literal));

  std::vector<const FormulaInput*> responsive;
  for (const FormulaInput& f : formulas) {
    std::uint64_t m = sampler.remaining();
    // One solve goes to the probe. After it, enough must be left for a column for each responsive
    // formula so far plus this one, and for the combined column. With n = 8 and none found yet, 16
    // are needed.
    std::uint64_t left = m > 0 ? m - 1 : 0;
    if (left < (responsive.size() + 2) * n) continue;
    std::optional<double> v = solved_value(sampler, inputs_with_text(base, f.name, false_literal), boolean->name);
    // A formula counts as responsive only when setting it false changes the answer from the
    // all-true reference.
    if (v && *v != *reference) responsive.push_back(&f);
  }

  std::vector<TableColumn> columns;
  for (const FormulaInput* f : responsive) {
    TableColumn column{f->name, {}};
    for (std::size_t row = 0; row < n; ++row) {
      std::string text = rewrite_variables(f->text, f->formula.occurrences, variables,
                                           row_bits(row, k), true_literal, false_literal);
      std::optional<double> v = solved_value(sampler, inputs_with_text(base, f->name, text), boolean->name);
      // A formula's value in a row is read as 1 when the answer equals the all-true reference and
      // as 0 otherwise, so the column always holds 1, 0 or empty.
      column.values.push_back(v ? std::optional<double>(*v == *reference ? 1.0 : 0.0) : std::nullopt);
    }
    columns.push_back(std::move(column));
  }
  // When the only formula is responsive, its column already shows the answer, so the combined
  // column is skipped and the formula column is last.
  bool single_formula_column = formulas.size() == 1 && responsive.size() == 1;
  if (!single_formula_column) {
    // The combined column rewrites all formulas for the row at once and keeps the raw answer
    // value, without comparing it to the reference.
    TableColumn column{boolean->name, {}};
    for (std::size_t row = 0; row < n; ++row) {
      std::vector<std::string> texts;
      for (const FormulaInput& f : formulas) {
        texts.push_back(rewrite_variables(f.text, f.formula.occurrences, variables, row_bits(row, k),
                                          true_literal, false_literal));
      }
      column.values.push_back(
          solved_value(sampler, with_formula_texts(context.inputs, formulas, texts), boolean->name));
    }
    columns.push_back(std::move(column));
  }
  if (std::none_of(columns.begin(), columns.end(),
                   [](const TableColumn& c) { return count_present(c.values) >= 2; })) {
    return std::nullopt;
  }

  std::optional<Ring> ring = ringed_assignment(context, variables);
  // The count comes from the last column, the same one the Karnaugh map draws: the combined column
  // when present, otherwise the single formula column.
  std::size_t true_rows = count_nonzero(columns.back().values);
  std::string body = draw_columns(variables, columns,
                                  ring ? std::optional<std::size_t>(ring->row) : std::nullopt,
                                  context.summary);

  std::vector<std::string> formula_names;
  for (const FormulaInput& f : formulas) formula_names.push_back(f.name);
  std::string title = fill_template("Truth table of {} over {}",
                                    {clip_text(msg::joined(formula_names, " and "), 30),
                                     clip_text(msg::joined(variables, ", "), 30)});
  std::string description = fill_template(
      "Every assignment of true (1) and false (0) to {} ({} {}), each computed with the "
      "variables of {} replaced by those values. ",
      {msg::joined(variables, ", "), n,
       k > kMostTableVariables ? "cells, ordered as a Karnaugh map" : "rows",
       msg::joined(formula_names, " and ")});
  std::vector<std::string> formula_columns;
  for (const TableColumn& column : columns) {
    if (column.name != boolean->name) formula_columns.push_back(column.name);
  }
  if (formula_columns.size() == 1 && columns.back().name != boolean->name) {
    description += fill_template("Column {}: the formula's value in that row; {} of {} rows make it true.",
                                 {formula_columns.front(), true_rows, n});
  } else {
    // A Karnaugh map shows only the last column, so the formula columns are described only in
    // table mode.
    if (k <= kMostTableVariables && !formula_columns.empty()) {
      description += fill_template("Columns {}: each formula's value in that row; ",
                                   {msg::joined(formula_columns, ", ")});
    }
    description += fill_template(
        "column {} ({}): the answer for that row's values alone; {} of {} rows give true.",
        {boolean->name, sentence_case(label), true_rows, n});
  }
  if (ring) {
    std::vector<std::string> bits;
    for (std::size_t i = 0; i < k; ++i) bits.push_back(fill_template("{} = {}", {variables[i], ring->bits[i]}));
    description += fill_template(" Ringed: {} ({}).", {ring->output_name, msg::joined(bits, ", ")});
  }
  return FigureBody{std::move(title), std::move(body), std::move(description)};
}

}  // namespace

// Only inputs whose spec is text and whose value yields text are kept, in the order of
// context.inputs.
std::vector<std::pair<std::string, std::string>> text_input_values(const PlanContext& context) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const lib::NamedInput& input : context.inputs) {
    const InputSpec* spec = find_spec(context.specs, input.name);
    if (spec == nullptr || spec->type != pack::InputType::text) continue;
    if (std::optional<std::string> text = input_text(input.value)) out.emplace_back(input.name, *text);
  }
  return out;
}

// The first count text inputs that parse as boolean formulas are kept; inputs that do not parse
// are skipped without using up the count.
std::vector<FormulaInput> formula_inputs(const PlanContext& context, std::size_t count) {
  std::vector<FormulaInput> out;
  for (auto& [name, text] : text_input_values(context)) {
    if (out.size() == count) break;
    if (std::optional<BoolFormula> formula = parse_bool_formula(text)) {
      out.push_back({name, text, std::move(*formula)});
    }
  }
  return out;
}

// Occurrences must come in text order. Each one is replaced by a literal: true where the
// variable's bit is 1, false where its bit is 0, where the variable is not in the list, or where
// its index is past bits.
std::string rewrite_variables(std::string_view text,
                              const std::vector<VariableOccurrence>& occurrences,
                              const std::vector<std::string>& variables,
                              const std::vector<int>& bits, std::string_view true_literal,
                              std::string_view false_literal) {
  std::string out;
  std::size_t copied = 0;
  for (const VariableOccurrence& occurrence : occurrences) {
    out += text.substr(copied, occurrence.start - copied);
    auto found = std::find(variables.begin(), variables.end(), occurrence.name);
    std::size_t index = static_cast<std::size_t>(found - variables.begin());
    bool on = found != variables.end() && index < bits.size() && bits[index] == 1;
    out += on ? true_literal : false_literal;
    copied = occurrence.end;
  }
  out += text.substr(copied);
  return out;
}

std::string truth_table_rows(const std::vector<std::string>& variables,
                             const std::vector<TableColumn>& columns,
                             std::optional<std::size_t> ringed_row, std::string_view note) {
  double k = static_cast<double>(variables.size());
  double c = static_cast<double>(columns.size());
  std::size_t rows = std::size_t{1} << variables.size();
  double n = static_cast<double>(rows);
  // Layout in a 520-wide, 300-tall area starting 34 down. With k = 3, c = 1 and n = 8, h =
  // min(33.3, 24) = 24, w = min(110, 72) = 72, top = 76, left = 116 and s = 14.
  double h = std::min(300 / (n + 1), 24.0);
  double w = std::min(440 / (k + c), 72.0);
  double top = (300 - h * (n + 1)) / 2 + 34;
  double left = (520 - w * (k + c)) / 2;
  double s = std::min(std::max(0.72 * h, 8.0), 14.0);
  // About 6.8 pixels per character: a 72-wide column allows 10 characters, and never fewer than 3.
  std::size_t heading_length = static_cast<std::size_t>(std::max(std::floor(w / 6.8), 3.0));

  std::string body;
  marker_text(body, note);
  std::vector<std::string> headings = variables;
  for (const TableColumn& column : columns) headings.push_back(column.name);
  for (std::size_t j = 0; j < headings.size(); ++j) {
    std::string heading = xml_escape(clip_text(headings[j], heading_length));
    append_element(body,
                   "<text class=\"zelqp-bt\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {(static_cast<double>(j) + 0.5) * w + left, top + 0.72 * h, s, heading});
  }
  // The numbered slots reuse {0} for both x values of the vertical rule that splits variables from
  // outputs; the second line rules off the headings.
  append_element(body,
                 "<line class=\"zelqp-g\" x1=\"{0:.1}\" y1=\"{1:.1}\" x2=\"{0:.1}\" y2=\"{2:.1}\"/>"
                 "<line class=\"zelqp-g\" x1=\"{3:.1}\" y1=\"{4:.1}\" x2=\"{5:.1}\" y2=\"{6:.1}\"/>",
                 {left + k * w, top, top + (n + 1) * h, left, top + h, left + (k + c) * w, top + h});
  for (std::size_t r = 0; r < rows; ++r) {
    // Row 0 of the grid holds the headings, so row r sits at (r + 1)·h.
    double y = (static_cast<double>(r) + 1) * h + top;
    std::vector<int> bits = row_bits(r, variables.size());
    for (std::size_t j = 0; j < bits.size(); ++j) {
      append_element(body,
                     "<text class=\"zelqp-t\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                     "font-size=\"{:.0}\">{}</text>",
                     {(static_cast<double>(j) + 0.5) * w + left, y + 0.72 * h, s, bits[j] ? "1" : "0"});
    }
    for (std::size_t m = 0; m < columns.size(); ++m) {
      double x = left + (k + static_cast<double>(m)) * w;
      const auto& values = columns[m].values;
      // A column shorter than the row count, or an empty value, shows "-".
      if (r < values.size() && values[r]) {
        append_value_cell(body, *values[r], {x + 3, y + 1, w - 6, h - 2}, x + w / 2, y + 0.72 * h, s);
      } else {
        append_element(body,
                       "<text class=\"zelqp-t\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                       "font-size=\"{:.0}\">-</text>",
                       {x + w / 2, y + 0.72 * h, s});
      }
    }
    // The ring spans every column and reaches 2 pixels past each side.
    if (ringed_row && *ringed_row == r) {
      append_element(body,
                     "<rect class=\"zelqp-k\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                     {left - 2, y, (k + c) * w + 4, h});
    }
  }
  return body;
}

// The first floor(k/2) variables label the rows and the rest label the columns. With k = 5 that
// gives 4 rows and 8 columns, and a = min(47.5, 60, 48) = 47.5.
std::string karnaugh_map(const std::vector<std::string>& variables,
                         const std::vector<std::optional<double>>& values,
                         std::optional<std::size_t> ringed_row, std::string_view note) {
  std::size_t k = variables.size();
  std::size_t row_vars = k / 2;
  std::size_t column_vars = k - row_vars;
  std::size_t rows = std::size_t{1} << row_vars;
  std::size_t columns = std::size_t{1} << column_vars;
  double a = std::min({380.0 / static_cast<double>(columns), 240.0 / static_cast<double>(rows), 48.0});
  double s = std::min(std::max(0.4 * a, 8.0), 14.0);
  double x0 = (380 - static_cast<double>(columns) * a) / 2 + 120;
  double y0 = 74;
  // With Gray code, neighbouring rows or columns differ in one bit: 0, 1, 3, 2.
  auto gray = [](std::size_t n) { return n ^ (n >> 1); };
  auto gray_label = [&](std::size_t n, std::size_t digits) {
    std::string label;
    std::size_t g = gray(n);
    // Digits are written most significant first, matching the order of the variable names in the
    // title.
    for (std::size_t i = digits; i-- > 0;) label += ((g >> i) & 1) ? '1' : '0';
    return label;
  };

  std::string body;
  marker_text(body, note);
  std::vector<std::string> row_names(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(row_vars));
  std::vector<std::string> column_names(variables.begin() + static_cast<std::ptrdiff_t>(row_vars), variables.end());
  std::string column_title = xml_escape(msg::joined(column_names, " "));
  std::string row_title = xml_escape(msg::joined(row_names, " "));
  append_element(body,
                 "<text class=\"zelqp-l\" x=\"{:.1}\" y=\"48\" text-anchor=\"middle\">{}</text>"
                 "<text class=\"zelqp-l\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"end\">{}</text>",
                 {x0 + static_cast<double>(columns) * a / 2, column_title, x0 - 40, 68, row_title});
  for (std::size_t q = 0; q < columns; ++q) {
    std::string label = gray_label(q, column_vars);
    append_element(body, "<text class=\"zelqp-lt\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\">{}</text>",
                   {(static_cast<double>(q) + 0.5) * a + x0, 68, label});
  }
  for (std::size_t r = 0; r < rows; ++r) {
    double y = y0 + static_cast<double>(r) * a;
    std::string label = gray_label(r, row_vars);
    append_element(body, "<text class=\"zelqp-lt\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"end\">{}</text>",
                   {x0 - 6, y + a / 2 + 4, label});
    for (std::size_t q = 0; q < columns; ++q) {
      double x = static_cast<double>(q) * a + x0;
      // t is the truth-table index: the row's Gray code supplies the high bits and the column's
      // supplies the low bits. With k = 5, r = 2 and q = 3, gray gives 3 and 2, so t = (3 << 3) |
      // 2 = 26.
      std::size_t t = (gray(r) << column_vars) | gray(q);
      if (t < values.size() && values[t]) {
        append_value_cell(body, *values[t], {x, y, a - 2, a - 2}, x + a / 2 - 1, y + a / 2 + 0.35 * s, s);
      } else {
        // A cell with no value is drawn as an empty box.
        append_element(body, "<rect class=\"zelqp-f\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                       {x, y, a - 2, a - 2});
      }
      // The ring is matched against t, the assignment index, so it marks the cell of that
      // assignment, whatever its position on screen.
      if (ringed_row && *ringed_row == t) {
        append_element(body, "<rect class=\"zelqp-k\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                       {x - 2, y - 2, a + 2, a + 2});
      }
    }
  }
  return body;
}

std::optional<FigureBody> truth_table(Sampler& sampler, const PlanContext& context) {
  std::vector<std::pair<std::string, std::string>> texts = text_input_values(context);
  if (context.outputs.empty()) return std::nullopt;
  const AnswerOutput* shown = nullptr;
  // The primary output is shown when it yields a cell value; otherwise the first output that does.
  if (cell_value(context.outputs, context.primary)) {
    shown = find_output(context.outputs, context.primary);
  } else {
    for (const AnswerOutput& output : context.outputs) {
      if (cell_value(context.outputs, output.name)) {
        shown = &output;
        break;
      }
    }
  }
  if (shown == nullptr) return std::nullopt;
  std::string label = output_label(context.outputs, shown->name);
  // The first text input that parses as assignments chooses assignment mode. Otherwise formula
  // mode runs, and it chooses its own boolean output.
  for (const auto& [name, text] : texts) {
    if (std::optional<std::vector<BoolAssignment>> assignments = parse_bool_assignments(text)) {
      return assignment_table(sampler, context, *shown, label, name, text, *assignments);
    }
  }
  return formula_table(sampler, context);
}

}  // namespace figures
