// The truth table kind: every assignment of the boolean variables of a text input, each
// row computed by the capability itself with the input rewritten.
//
// Sections: shared readers; assignment mode; formula mode.

#include "zelq/figures/kinds/truth_table.hpp"

#include <algorithm>

#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/draw/truth_table_drawing.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/knobs.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// Up to this many variables a table, above it (up to 6) a Karnaugh map.
constexpr std::size_t max_table_variables = 4;
// Formula mode gives up above six variables, so a table has at most 1 << 6 = 64 rows. Above
// max_table_variables, draw_columns switches from rows to a Karnaugh map.
constexpr std::size_t max_variables = 6;
// formula_inputs stops after this many formulas. Each row of the answer column rewrites all of
// them at once.
constexpr std::size_t max_formulas = 3;

// The value of the first output of that name: a boolean as 1 or 0, a finite number.
std::optional<double> cell_value(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  // A missing output gives nullopt. Callers treat that as a blank cell or, in truth_table, as an
  // output that cannot be shown.
  const AnswerOutput* output = find_output(outputs, name);
  if (output == nullptr) return std::nullopt;
  // Booleans become 1.0 and 0.0, so count_nonzero counts true rows and formula_column can compare
  // a solved value with the numeric reference.
  if (output->value.is_bool()) return output->value.as_bool() ? 1.0 : 0.0;
  return finite_number(output->value);
}

// Runs one solve of the capability with the given inputs. When there is no answer it gives
// nullopt, so that row's cell stays blank instead of failing the figure. Callers check
// sampler.remaining() against the number of these calls they are about to make.
std::optional<double> solved_value(Sampler& sampler, const std::vector<lib::NamedInput>& inputs,
                                   std::string_view name) {
  std::optional<engine::Answer> answer = sampler.solve_point(inputs);
  if (!answer) return std::nullopt;
  return cell_value(answer_outputs(sampler.model(), sampler.key(), *answer), name);
}

// Absent cells count as neither zero nor nonzero. The result fills the "N of M" counts in the
// descriptions.
std::size_t count_nonzero(const std::vector<std::optional<double>>& values) {
  return std::count_if(values.begin(), values.end(),
                       [](const std::optional<double>& v) { return v && *v != 0; });
}

// Used to refuse any figure in which fewer than two cells were computed.
std::size_t count_present(const std::vector<std::optional<double>>& values) {
  return std::count_if(values.begin(), values.end(),
                       [](const std::optional<double>& v) { return v.has_value(); });
}


// The spelling of a bit in the manner of the value as entered: "0"/"1", "t"/"f" or
// "true"/"false", upper-cased or capitalised as the entered value was.
std::string bit_spelling(std::string_view entered, bool bit) {
  std::string word;
  // Examples: "1" gives "1"/"0". "F" is one upper-case letter, so the check below upper-cases
  // "t"/"f" to "T"/"F". "True" gives "True"/"False". Any other word, such as "TRUE", falls to the
  // last branch and becomes "TRUE"/"FALSE".
  if (entered == "0" || entered == "1") {
    word = bit ? "1" : "0";
  } else if (entered.size() == 1 && (entered[0] == 't' || entered[0] == 'f' || entered[0] == 'T' ||
                                     entered[0] == 'F')) {
    word = bit ? "t" : "f";
  } else {
    word = bit ? "true" : "false";
  }
  // The emptiness test is needed because all_of over an empty range is true, which would
  // upper-case the word for an empty value. Digits are not upper case, so "0" and "1" keep their
  // spelling.
  if (!entered.empty() && std::all_of(entered.begin(), entered.end(), ascii::is_upper)) {
    std::transform(word.begin(), word.end(), word.begin(), ascii::to_upper);
  } else if (!entered.empty() && ascii::is_upper(entered.front())) {
    word = capitalize(word);
  }
  return word;
}

// Only the table draws every column. The Karnaugh map gets the values of the last column alone, so
// columns must not be empty and the column to show must come last.
std::string draw_columns(const std::vector<std::string>& variables,
                         const std::vector<TableColumn>& columns,
                         std::optional<std::size_t> ringed_row, std::string_view note) {
  if (variables.size() <= max_table_variables) {
    return truth_table_rows(variables, columns, ringed_row, note);
  }
  return karnaugh_map(variables, columns.back().values, ringed_row, note);
}

// ---------------------------------------------------------------------------------------
// Assignment mode

// The text input that assigns values to the variables, as entered.
struct AssignmentInput {
  // The members are references, so an AssignmentInput must not outlive the name, text and parsed
  // assignments it points at. truth_table builds it for the single call to assignment_table.
  const std::string& name;
  const std::string& text;
  const std::vector<BoolAssignment>& assignments;
};

// The output the table shows, and its label.
struct ShownOutput {
  const AnswerOutput& output;
  const std::string& label;
};

// The row of the entered values: the first variable is the highest bit.
std::size_t entered_row(const AssignmentInput& input) {
  // Example: the values 1, 0, 1 for a, b, c give count 3, set bits 2 and 0, and so give row 5
  // (binary 101).
  std::size_t count = input.assignments.size();
  std::size_t row = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (assignment_truth(input.text, input.assignments[i])) row |= std::size_t{1} << (count - 1 - i);
  }
  return row;
}

std::vector<std::string> assigned_variables(const AssignmentInput& input) {
  std::vector<std::string> variables;
  for (const BoolAssignment& assignment : input.assignments) variables.push_back(assignment.name);
  return variables;
}

// The entered text with each value replaced by its bit, spelt as the value was.
std::string with_assigned_bits(const AssignmentInput& input, const std::vector<int>& bits) {
  // Relies on the assignments being in text order with value spans that do not overlap, because
  // copied only moves forward. The text between the values is kept as entered. Example: "a=1,
  // b=true" with bits 0, 0 becomes "a=0, b=false".
  const std::string& text = input.text;
  std::string rewritten;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < input.assignments.size(); ++i) {
    const BoolAssignment& assignment = input.assignments[i];
    rewritten += text.substr(copied, assignment.value_start - copied);
    std::string_view entered = std::string_view(text).substr(
        assignment.value_start, assignment.value_end - assignment.value_start);
    rewritten += bit_spelling(entered, bits[i] == 1);
    copied = assignment.value_end;
  }
  // Copies the rest of the text after the last value.
  rewritten += text.substr(copied);
  return rewritten;
}

// Every row solved with its assignment, except the entered one, which the answer gives.
TableColumn assignment_column(Sampler& sampler, const PlanContext& context, const AnswerOutput& shown,
                              const AssignmentInput& input, std::size_t entered) {
  // The entered row reuses the answer already in context.outputs, so a column of 2^count rows
  // costs 2^count - 1 solves.
  std::size_t count = input.assignments.size();
  std::size_t row_count = std::size_t{1} << count;
  TableColumn column{shown.name, {}};
  for (std::size_t row = 0; row < row_count; ++row) {
    if (row == entered) {
      column.values.push_back(cell_value(context.outputs, shown.name));
      continue;
    }
    // The row bits are indexed like the assignments, one bit per assignment, which is how
    // with_assigned_bits reads them.
    std::string rewritten = with_assigned_bits(input, row_bits(row, count));
    column.values.push_back(
        solved_value(sampler, inputs_with_text(context.inputs, input.name, rewritten), shown.name));
  }
  return column;
}

// Dereferencing cell_value relies on truth_table choosing the shown output only when cell_value
// finds a value for that name.
std::string assignment_description(const PlanContext& context, const ShownOutput& shown,
                                   const AssignmentInput& input, const std::vector<std::string>& variables,
                                   const TableColumn& column) {
  std::size_t row_count = std::size_t{1} << variables.size();
  // Above four variables the figure is a Karnaugh map, so the description adds the note on cell
  // order and speaks of a ringed cell instead of a row.
  bool map = variables.size() > max_table_variables;
  return fill_figure_text(
      text::assignment_description,
      {capitalize(strip_paren_suffix(shown.label)), row_count, msg::joined(variables, ", "),
       map ? text::karnaugh_order : "", input.name, count_nonzero(column.values),
       map ? text::ringed_cell : text::ringed_row, clip_text(input.text, 40), shown.output.name,
       num::format_sig(*cell_value(context.outputs, shown.output.name), 4)});
}

std::optional<FigureBody> assignment_table(Sampler& sampler, const PlanContext& context,
                                           const ShownOutput& shown, const AssignmentInput& input) {
  std::size_t row_count = std::size_t{1} << input.assignments.size();
  // Every row except the entered one needs a solve. With 3 assignments, 8 rows need 7 solves, so
  // remaining() must be at least 7. If not, the whole table is refused rather than drawn in part.
  if (sampler.remaining() + 1 < row_count) return std::nullopt;
  std::vector<std::string> variables = assigned_variables(input);
  std::size_t entered = entered_row(input);
  TableColumn column = assignment_column(sampler, context, shown.output, input, entered);
  // A column with fewer than two computed values cannot show how the answer depends on the
  // variables, so no figure is given.
  if (count_present(column.values) < 2) return std::nullopt;

  // The ring marks the entered row, and the context summary becomes the note.
  std::string body = draw_columns(variables, {column}, entered, context.summary);
  std::string title = fill_figure_text(text::assignment_table_title,
                                       {shown.output.name, clip_text(msg::joined(variables, ", "), 40)});
  return FigureBody{std::move(title), std::move(body),
                    assignment_description(context, shown, input, variables, column)};
}

// ---------------------------------------------------------------------------------------
// Formula mode

std::vector<lib::NamedInput> with_formula_texts(const std::vector<lib::NamedInput>& inputs,
                                                const std::vector<FormulaInput>& formulas,
                                                const std::vector<std::string>& texts) {
  // texts must hold one text per formula, in the same order. Each replacement is applied to the
  // result of the one before it.
  std::vector<lib::NamedInput> out = inputs;
  for (std::size_t i = 0; i < formulas.size(); ++i) out = inputs_with_text(out, formulas[i].name, texts[i]);
  return out;
}

// Records the answer's own assignment: the output it comes from, its row number (first variable as
// the highest bit) and one bit per variable, in the order of variables.
struct Ring {
  std::string output_name;
  std::size_t row = 0;
  std::vector<int> bits;
};

// The first object output whose members assign booleans or numbers to variables only.
std::optional<Ring> ringed_assignment(const PlanContext& context,
                                      const std::vector<std::string>& variables) {
  // Only the first suitable object output is used; any later one is never looked at.
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_object()) continue;
    const json::Object& members = output.value.as_object();
    // An empty object, or one with more members than there are variables, cannot be an assignment
    // of these variables.
    if (members.empty() || members.size() > variables.size()) continue;
    bool readable = std::all_of(members.begin(), members.end(), [&](const json::Member& member) {
      return std::find(variables.begin(), variables.end(), member.name) != variables.end() &&
             (member.value.is_bool() || finite_number(member.value).has_value());
    });
    if (!readable) continue;
    Ring ring{output.name, 0, {}};
    std::size_t count = variables.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A variable the object does not name counts as 0, and a number counts as 1 when it is
      // nonzero. Example: variables a, b, c and {a: true, c: 2} give bits 1, 0, 1 and row 5.
      const json::Value* member = members.find(variables[i]);
      bool on = member != nullptr &&
                (member->is_bool() ? member->as_bool() : *finite_number(*member) != 0);
      ring.bits.push_back(on ? 1 : 0);
      if (on) ring.row |= std::size_t{1} << (count - 1 - i);
    }
    return ring;
  }
  return std::nullopt;
}

// The primary output when it is a boolean, else the first boolean output; null for none.
const AnswerOutput* boolean_output(const PlanContext& context) {
  // The primary output wins only when it is a boolean. Otherwise the earliest boolean in output
  // order is used.
  const AnswerOutput* primary = find_output(context.outputs, context.primary);
  if (primary != nullptr && primary->value.is_bool()) return primary;
  for (const AnswerOutput& output : context.outputs) {
    if (output.value.is_bool()) return &output;
  }
  return nullptr;
}

// The variables of all formulas, sorted, each once.
std::vector<std::string> formula_variables(const std::vector<FormulaInput>& formulas) {
  std::vector<std::string> variables;
  for (const FormulaInput& input : formulas) {
    for (const VariableOccurrence& occurrence : input.formula.occurrences) variables.push_back(occurrence.name);
  }
  // Sorting and removing duplicates makes the variable order, and so the bit order of every row,
  // alphabetical. All formulas share it, whatever order the names appear in.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  return variables;
}

// What every solve of the formula table shares.
struct FormulaSolves {
  // Holds references only; it is built in formula_table and used only within that call.
  Sampler& sampler;
  const PlanContext& context;
  const std::vector<FormulaInput>& formulas;
  const std::vector<std::string>& variables;
  const std::string& answer_name;  // the boolean output's
  // Always 1 << variables.size().
  std::size_t row_count;
};

// The spelling of true and false that the capability reads, and its answer with every
// formula true.
struct Literals {
  std::string true_literal;
  std::string false_literal;
  double reference = 0;
};

std::optional<Literals> find_literals(const FormulaSolves& solves) {
  // Tries "1"/"0" before "true"/"false". Each try sets every formula to the true spelling and
  // solves once. The first spelling that gets an answer wins, and that answer becomes the
  // reference. This costs up to two solves and gives nullopt when neither spelling gets an answer.
  for (auto [true_text, false_text] : {std::pair{"1", "0"}, std::pair{"true", "false"}}) {
    std::vector<std::string> texts(solves.formulas.size(), true_text);
    std::optional<double> reference = solved_value(
        solves.sampler, with_formula_texts(solves.context.inputs, solves.formulas, texts), solves.answer_name);
    if (reference) return Literals{true_text, false_text, *reference};
  }
  return std::nullopt;
}

// The formulas whose turning false changes the answer, each tried only while the budget
// still holds its column and the answer column.
std::vector<const FormulaInput*> responsive_formulas(const FormulaSolves& solves, const Literals& literals,
                                                     const std::vector<lib::NamedInput>& base) {
  std::vector<const FormulaInput*> responsive;
  for (const FormulaInput& input : solves.formulas) {
    // One solve is held back for this probe. What is left must still cover a column for each
    // formula found so far, one for this formula and one for the answer. Example: with 8 rows and
    // none found yet, left must be at least 16, so remaining() must be at least 17. A formula
    // skipped here is left out, but each later formula is checked again.
    std::uint64_t remaining = solves.sampler.remaining();
    std::uint64_t left = remaining > 0 ? remaining - 1 : 0;
    if (left < (responsive.size() + 2) * solves.row_count) continue;
    std::optional<double> value = solved_value(
        solves.sampler, inputs_with_text(base, input.name, literals.false_literal), solves.answer_name);
    // A formula counts only when setting it false, with every other formula true, gives an answer
    // that differs from the reference. A failed solve leaves the formula out.
    if (value && *value != literals.reference) responsive.push_back(&input);
  }
  return responsive;
}

std::string rewritten_formula(const FormulaSolves& solves, const Literals& literals, const FormulaInput& input,
                              std::size_t row) {
  // Every formula is rewritten with the same variable list and the same bits, so a variable shared
  // by several formulas takes one value per row.
  return rewrite_variables(input.text, input.formula.occurrences, solves.variables,
                           row_bits(row, solves.variables.size()), literals.true_literal, literals.false_literal);
}

// A formula's own value in each row: 1 where the answer equals the reference (the formula
// true), 0 where it does not.
TableColumn formula_column(const FormulaSolves& solves, const Literals& literals,
                           const std::vector<lib::NamedInput>& base, const FormulaInput& input) {
  // Only this formula is rewritten; the others stay true from base. Its value is read off the
  // answer: equal to the reference means true. Only responsive formulas get here, and for each of
  // them false with the rest true gives an answer other than the reference.
  TableColumn column{input.name, {}};
  for (std::size_t row = 0; row < solves.row_count; ++row) {
    std::string text = rewritten_formula(solves, literals, input, row);
    std::optional<double> value =
        solved_value(solves.sampler, inputs_with_text(base, input.name, text), solves.answer_name);
    // A failed solve leaves the cell blank rather than 0.
    column.values.push_back(value ? std::optional<double>(*value == literals.reference ? 1.0 : 0.0)
                                  : std::nullopt);
  }
  return column;
}

// The answer in each row with every formula rewritten to that row's values.
TableColumn answer_column(const FormulaSolves& solves, const Literals& literals) {
  // Unlike the formula columns, these cells keep the solved value itself (1 or 0 for a boolean
  // answer) rather than a comparison with the reference.
  TableColumn column{solves.answer_name, {}};
  // Each row costs one solve, with every formula rewritten to that row's values at once.
  for (std::size_t row = 0; row < solves.row_count; ++row) {
    std::vector<std::string> texts;
    for (const FormulaInput& input : solves.formulas) {
      texts.push_back(rewritten_formula(solves, literals, input, row));
    }
    column.values.push_back(solved_value(
        solves.sampler, with_formula_texts(solves.context.inputs, solves.formulas, texts), solves.answer_name));
  }
  return column;
}

// A column per responsive formula, then the answer's column unless one formula says it all.
std::optional<std::vector<TableColumn>> formula_table_columns(const FormulaSolves& solves) {
  // The order matters: the literals must be known before base (every formula true) and the
  // responsive probes, which compare against the reference.
  std::optional<Literals> literals = find_literals(solves);
  if (!literals) return std::nullopt;
  std::vector<std::string> all_true(solves.formulas.size(), literals->true_literal);
  std::vector<lib::NamedInput> base = with_formula_texts(solves.context.inputs, solves.formulas, all_true);
  std::vector<const FormulaInput*> responsive = responsive_formulas(solves, *literals, base);
  std::vector<TableColumn> columns;
  for (const FormulaInput* input : responsive) columns.push_back(formula_column(solves, *literals, base, *input));
  // When the only formula is responsive, its column already follows the answer, so the answer
  // column and its row_count solves are skipped. With no responsive formula, the table holds the
  // answer column alone.
  bool single_formula_column = solves.formulas.size() == 1 && responsive.size() == 1;
  if (!single_formula_column) columns.push_back(answer_column(solves, *literals));
  // The figure needs at least one column with two or more computed cells.
  if (std::none_of(columns.begin(), columns.end(),
                   [](const TableColumn& column) { return count_present(column.values) >= 2; })) {
    return std::nullopt;
  }
  return columns;
}

std::vector<std::string> formula_names(const std::vector<FormulaInput>& formulas) {
  std::vector<std::string> names;
  for (const FormulaInput& input : formulas) names.push_back(input.name);
  return names;
}

std::string formula_table_title(const std::vector<FormulaInput>& formulas,
                                const std::vector<std::string>& variables) {
  return fill_figure_text(text::formula_table_title,
                          {clip_text(msg::joined(formula_names(formulas), text::and_between), 30),
                           clip_text(msg::joined(variables, ", "), 30)});
}

// What the columns hold: one formula's column alone, or the formulas' columns (listed only
// in a table) and the answer's.
std::string columns_sentence(const std::string& answer_name, std::string_view label,
                             const std::vector<TableColumn>& columns, std::size_t variable_count) {
  std::size_t row_count = std::size_t{1} << variable_count;
  // The last column belongs to the answer, or to the lone formula when formula_table_columns
  // skipped the answer column.
  std::size_t true_rows = count_nonzero(columns.back().values);
  std::vector<std::string> formula_columns;
  for (const TableColumn& column : columns) {
    if (column.name != answer_name) formula_columns.push_back(column.name);
  }
  // The lone-formula sentence applies only when no answer column was added. One responsive formula
  // among several still has the answer column last and takes the general sentence.
  if (formula_columns.size() == 1 && columns.back().name != answer_name) {
    return fill_figure_text(text::one_formula_column, {formula_columns.front(), true_rows, row_count});
  }
  std::string sentence;
  // Formula columns are named only in a table, because a Karnaugh map draws just the last column.
  if (variable_count <= max_table_variables && !formula_columns.empty()) {
    sentence += fill_figure_text(text::formula_columns, {msg::joined(formula_columns, ", ")});
  }
  sentence += fill_figure_text(text::answer_column, {answer_name, sentence_case(label), true_rows, row_count});
  return sentence;
}

std::string ringed_sentence(const Ring& ring, const std::vector<std::string>& variables) {
  std::vector<std::string> bits;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    // ring.bits has one entry per variable, in the same order as variables, because
    // ringed_assignment builds it that way.
    bits.push_back(fill_figure_text(text::equals, {variables[i], ring.bits[i]}));
  }
  return fill_figure_text(text::ringed_assignment, {ring.output_name, msg::joined(bits, ", ")});
}

std::string formula_table_description(const FormulaSolves& solves, std::string_view label,
                                      const std::vector<TableColumn>& columns, const std::optional<Ring>& ring) {
  const std::vector<std::string>& variables = solves.variables;
  // The description ends with a space, so the columns sentence can follow it directly.
  std::string description = fill_figure_text(
      text::formula_table_description,
      {msg::joined(variables, ", "), solves.row_count,
       variables.size() > max_table_variables ? text::karnaugh_cells : text::table_rows,
       msg::joined(formula_names(solves.formulas), text::and_between)});
  description += columns_sentence(solves.answer_name, label, columns, variables.size());
  // The ringed sentence is added only when some object output gave an assignment.
  if (ring) description += ringed_sentence(*ring, variables);
  return description;
}

std::optional<FigureBody> formula_table(Sampler& sampler, const PlanContext& context) {
  const AnswerOutput* boolean = boolean_output(context);
  if (boolean == nullptr) return std::nullopt;
  std::string label = output_label(context.outputs, boolean->name);
  std::vector<FormulaInput> formulas = formula_inputs(context, max_formulas);
  if (formulas.empty()) return std::nullopt;
  std::vector<std::string> variables = formula_variables(formulas);
  if (variables.size() > max_variables) return std::nullopt;
  std::size_t row_count = std::size_t{1} << variables.size();
  // A first check that covers one column of row_count solves plus one probe. responsive_formulas
  // then checks the budget again for each formula.
  if (sampler.remaining() < row_count + 1) return std::nullopt;

  FormulaSolves solves{sampler, context, formulas, variables, boolean->name, row_count};
  std::optional<std::vector<TableColumn>> columns = formula_table_columns(solves);
  if (!columns) return std::nullopt;
  // The ring comes from the entered answer, not from any solve. It is drawn only when some object
  // output reads as an assignment.
  std::optional<Ring> ring = ringed_assignment(context, variables);
  std::string body = draw_columns(variables, *columns,
                                  ring ? std::optional<std::size_t>(ring->row) : std::nullopt,
                                  context.summary);
  return FigureBody{formula_table_title(formulas, variables), std::move(body),
                    formula_table_description(solves, label, *columns, ring)};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> text_input_values(const PlanContext& context) {
  std::vector<std::pair<std::string, std::string>> out;
  // Skips inputs with no spec, inputs of another declared type and inputs whose value gives no
  // text. The order follows context.inputs.
  for (const lib::NamedInput& input : context.inputs) {
    const InputSpec* spec = find_spec(context.specs, input.name);
    if (spec == nullptr || spec->type != pack::InputType::Text) continue;
    if (std::optional<std::string> text = input_text(input.value)) out.emplace_back(input.name, *text);
  }
  return out;
}

std::vector<FormulaInput> formula_inputs(const PlanContext& context, std::size_t count) {
  std::vector<FormulaInput> out;
  for (auto& [name, text] : text_input_values(context)) {
    // The size test comes before parsing, so a count of 0 returns an empty list without parsing
    // anything.
    if (out.size() == count) break;
    if (std::optional<BoolFormula> formula = parse_bool_formula(text)) {
      out.push_back({name, text, std::move(*formula)});
    }
  }
  return out;
}

std::string rewrite_variables(std::string_view text,
                              const std::vector<VariableOccurrence>& occurrences,
                              const std::vector<std::string>& variables,
                              const std::vector<int>& bits, std::string_view true_literal,
                              std::string_view false_literal) {
  std::string out;
  std::size_t copied = 0;
  for (const VariableOccurrence& occurrence : occurrences) {
    // Occurrences must be in text order and must not overlap, because copied only moves forward. A
    // name not among the variables, or one whose index has no bit, takes the false literal.
    // Example: "a & !b" with variables a, b, bits 1, 0 and literals "1"/"0" gives "1 & !0".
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

std::optional<FigureBody> truth_table(Sampler& sampler, const PlanContext& context) {
  std::vector<std::pair<std::string, std::string>> texts = text_input_values(context);
  if (context.outputs.empty()) return std::nullopt;
  const AnswerOutput* shown = nullptr;
  // The primary output is shown when it reads as a number or boolean; otherwise the first output
  // that does is shown.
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
  // Assignment mode wins: the first text input that parses as assignments decides the figure. If
  // its table is refused, no formula table is tried.
  for (const auto& [name, text] : texts) {
    if (std::optional<std::vector<BoolAssignment>> assignments = parse_bool_assignments(text)) {
      return assignment_table(sampler, context, {*shown, label}, {name, text, *assignments});
    }
  }
  // Formula mode picks its own boolean output and does not use the shown one.
  return formula_table(sampler, context);
}

}  // namespace figures
