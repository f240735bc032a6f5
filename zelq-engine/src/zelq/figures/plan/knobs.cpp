// Figures: knobs.
//
//   Candidates   find_knobs: one reader per declared type, numbers inside texts, the
//                merge, and the removal of values that name graph nodes
//   Range        knob_range and knob_samples
//   Names        knob_name, axis_title, output_label, output_value_text

#include "zelq/figures/plan/knobs.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/booleans.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/figures/plan/saturating.hpp"
#include "zelq/model/coerce.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {

namespace {

// Vectors longer than this give no knobs at all; shorter ones give knobs for their first six
// entries.
constexpr std::size_t max_vector_length = 64;
constexpr std::size_t vector_entry_knobs = 6;
// A matrix over 400 cells gives no knobs; otherwise its first 4 cells in row-major order become
// knobs.
constexpr std::size_t max_matrix_cells = 400;
constexpr std::size_t matrix_cell_knobs = 4;
constexpr std::size_t max_text_bytes = 400;
constexpr std::size_t text_number_knobs = 2;
constexpr std::size_t max_text_number_digits = 6;
// The most entry knobs, vector entries and text numbers together, that the merge adds after the
// scalars.
constexpr std::size_t max_entry_knobs = 8;
constexpr std::size_t max_edges_read = 200;
// Integer inputs beyond ±1e15 give no knob.
constexpr double max_integer_knob = 1e15;
// Explicit sample lists are cut to their first 64 finite values.
constexpr std::size_t max_samples_kept = 64;

// The candidates of one plan, by where the merge puts them.
struct Found {
  // Whole quantity and integer inputs; the merge always puts them first.
  std::vector<Knob> scalars;
  std::vector<Knob> entries;  // vector entries and numbers inside texts
  std::vector<Knob> cells;
};

std::string base_label(const InputSpec& spec) { return spec.meaning.empty() ? spec.symbol : spec.meaning; }

Knob whole_knob(const lib::NamedInput& input, const InputSpec& spec, double x) {
  Knob knob;
  knob.name = input.name;
  knob.label = base_label(spec);
  knob.value = x;
  knob.min = spec.min;
  knob.max = spec.max;
  return knob;
}

// Only text that reads as a quantity gives a knob; the unit as written is kept on the knob, and
// when none is written the axis shows the kind's unit.
void add_number(const lib::NamedInput& input, const InputSpec& spec, Found& found) {
  const std::optional<std::string> text = input_text(input.value);
  if (!text) return;
  const auto quantity = parse_quantity_text(*text);
  if (!quantity) return;
  Knob knob = whole_knob(input, spec, quantity->first);
  knob.unit_as_written = quantity->second;
  knob.display_unit = quantity->second.empty() ? spec.unit : quantity->second;
  found.scalars.push_back(std::move(knob));
}

void add_integer(const lib::NamedInput& input, const InputSpec& spec, Found& found) {
  const std::optional<std::string> text = input_text(input.value);
  if (!text) return;
  const auto quantity = parse_quantity_text(*text);
  // An integer written with a unit gives no knob.
  if (!quantity || !quantity->second.empty()) return;
  const double x = quantity->first;
  // The negated comparison also rejects NaN; 3.0 passes, 3.5 and 2e15 do not.
  if (!(std::fabs(x) <= max_integer_knob) || x != std::trunc(x)) return;
  Knob knob = whole_knob(input, spec, x);
  knob.integer = true;
  found.scalars.push_back(std::move(knob));
}

std::optional<py::ProcArg> coerced(const lib::NamedInput& input, const InputSpec& spec) {
  if (!spec.input) return std::nullopt;
  coerce::Result<py::ProcArg> arg = coerce::coerce_input(*spec.input, input.value);
  if (!arg.ok()) return std::nullopt;
  return std::move(arg).value();
}

// The knob holds the whole list of entries by value together with the index of the one it varies.
Knob entry_knob(const lib::NamedInput& input, const InputSpec& spec, std::size_t index, std::vector<double> entries) {
  Knob knob;
  knob.place = KnobPlace::Entry;
  knob.index = index;
  knob.name = input.name;
  knob.value = entries[index];
  knob.entries = std::move(entries);
  knob.display_unit = spec.unit;
  return knob;
}

void add_vector(const lib::NamedInput& input, const InputSpec& spec, Found& found) {
  const std::optional<py::ProcArg> arg = coerced(input, spec);
  if (!arg || !arg->is_vector()) return;
  const std::vector<double>& numbers = arg->as_vector();
  if (numbers.empty() || numbers.size() > max_vector_length) return;
  for (std::size_t i = 0; i < std::min(numbers.size(), vector_entry_knobs); ++i) {
    Knob knob = entry_knob(input, spec, i, numbers);
    knob.label = base_label(spec) + msg::fill(text::entry_suffix, i + 1);
    found.entries.push_back(std::move(knob));
  }
}

void add_matrix(const lib::NamedInput& input, const InputSpec& spec, Found& found) {
  const std::optional<py::ProcArg> arg = coerced(input, spec);
  if (!arg || !arg->is_matrix()) return;
  const py::FloatMatrix& rows = arg->as_matrix();
  if (rows.empty() || rows.front().empty()) return;
  const std::size_t columns = rows.front().size();
  // The limit is checked by rows against the first row's width: with 3 columns at most 133 rows
  // pass, 399 cells.
  if (rows.size() > max_matrix_cells / columns) return;
  std::vector<double> cells;
  for (const std::vector<double>& row : rows) cells.insert(cells.end(), row.begin(), row.end());
  for (std::size_t k = 0; k < std::min(cells.size(), matrix_cell_knobs); ++k) {
    Knob knob = entry_knob(input, spec, k, cells);
    knob.columns = columns;
    // Cells are numbered row-major: with 3 columns, k = 4 is row 2, column 2.
    knob.label = base_label(spec) + msg::fill(text::cell_suffix, k / columns + 1, k % columns + 1);
    found.cells.push_back(std::move(knob));
  }
}

// Whole numbers of at most 6 digits that are not part of a decimal number.
std::vector<std::pair<std::size_t, std::size_t>> numbers_in_text(std::string_view text) {
  auto digit_at = [&](std::size_t at) { return at < text.size() && ascii::is_digit(text[at]); };
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t i = 0;
  // Scanning stops after two numbers. In "v2.5, 12, 1234567, 7" the 2 and 5 belong to a decimal
  // and 1234567 has seven digits, so the spans are 12 and 7.
  while (i < text.size() && spans.size() < text_number_knobs) {
    if (!digit_at(i)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (digit_at(j)) ++j;
    const bool after_point = i > 0 && text[i - 1] == '.';
    const bool before_fraction = j < text.size() && text[j] == '.' && digit_at(j + 1);
    if (!after_point && !before_fraction && j - i <= max_text_number_digits) spans.emplace_back(i, j);
    // Jumping past the whole digit run keeps the tail of a long number from being read as a
    // shorter one.
    i = j;
  }
  return spans;
}

void add_text_numbers(const lib::NamedInput& input, Found& found) {
  const std::optional<std::string> text = input_text(input.value);
  if (!text || text->size() > max_text_bytes) return;
  // Texts that read as a boolean assignment list or formula give no number knobs, so their 0 and 1
  // values are never swept as counts.
  if (parse_bool_assignments(*text) || parse_bool_formula(*text)) return;
  for (const auto& [start, end] : numbers_in_text(*text)) {
    const std::string digits = text->substr(start, end - start);
    // At most six digits, so the conversion is exact; leading zeros drop, "007" gives 7.
    const double number = std::stod(digits);
    Knob knob;
    knob.name = input.name;
    knob.value = number;
    knob.min = 0.0;
    knob.integer = true;
    knob.text = *text;
    knob.span = {start, end};
    knob.label = msg::fill(text::text_number_label, std::to_string(static_cast<std::int64_t>(number)), input.name,
                           clip_text(*text, 24));
    found.entries.push_back(std::move(knob));
  }
}

// Booleans, edge lists and any other type give no candidates.
void add_input(const lib::NamedInput& input, const InputSpec& spec, Found& found) {
  if (spec.type == pack::InputType::Quantity) return add_number(input, spec, found);
  if (spec.type == pack::InputType::Integer) return add_integer(input, spec, found);
  if (spec.type == pack::InputType::Vector) return add_vector(input, spec, found);
  if (spec.type == pack::InputType::Matrix) return add_matrix(input, spec, found);
  if (spec.type == pack::InputType::Text) return add_text_numbers(input, found);
}

// Entry knobs fill only the places scalars leave up to max_knobs, at most 8, and only if a place
// is left; matrix cells are used only when there is no scalar and no entry knob at all.
std::vector<Knob> merged(Found found) {
  std::vector<Knob> candidates = std::move(found.scalars);
  if (candidates.size() <= max_knobs - 1) {
    const std::size_t entries = std::min({max_knobs - candidates.size(), max_entry_knobs, found.entries.size()});
    for (std::size_t i = 0; i < entries; ++i) candidates.push_back(std::move(found.entries[i]));
  }
  if (!candidates.empty()) {
    // Trims when the scalars alone exceed max_knobs.
    if (candidates.size() > max_knobs) candidates.resize(max_knobs);
    return candidates;
  }
  if (found.cells.size() > max_knobs) found.cells.resize(max_knobs);
  return std::move(found.cells);
}

// The node names of the edge inputs, each once, in order of first appearance.
std::set<std::string> node_names(const PlanContext& context) {
  // Reads at most the first 200 edges of each edge input; the set keeps each name once, sorted by
  // bytes.
  std::set<std::string> names;
  for (const lib::NamedInput& input : context.inputs) {
    const InputSpec* spec = find_spec(context.specs, input.name);
    if (spec == nullptr || spec->type != pack::InputType::Edges) continue;
    const std::optional<py::ProcArg> arg = coerced(input, *spec);
    if (!arg || !arg->is_edges()) continue;
    const py::EdgeList& edges = arg->as_edges();
    for (std::size_t i = 0; i < std::min(edges.size(), max_edges_read); ++i) {
      names.insert(edges[i].from);
      names.insert(edges[i].to);
    }
  }
  return names;
}

// A quantity whose value is a node's number names that node rather than an amount.
void drop_node_numbers(const PlanContext& context, std::vector<Knob>& candidates) {
  const std::set<std::string> nodes = node_names(context);
  if (nodes.empty()) return;
  // With an edge "1" to "2", a quantity knob of value 2 is dropped, since float_to_i64 and
  // to_string give "2"; a value of 2.5 or a text-number knob is kept.
  std::erase_if(candidates, [&](const Knob& knob) {
    const InputSpec* spec = find_spec(context.specs, knob.name);
    if (spec == nullptr) return false;
    if (spec->type != pack::InputType::Quantity && spec->type != pack::InputType::Vector) return false;
    if (knob.value != std::trunc(knob.value)) return false;
    return nodes.count(std::to_string(float_to_i64(knob.value))) > 0;
  });
}

// Inserts v keeping the list ascending; NaN never counts as smaller.
void insert_sorted(std::vector<double>& values, double v) {
  // Inserts before the first larger value, so equal values keep their arrival order and a NaN,
  // never smaller, lands at the end.
  auto position = values.end();
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (v < *it) {
      position = it;
      break;
    }
  }
  values.insert(position, v);
}

std::vector<double> range_samples(const Knob& knob, std::size_t n, double lo, double hi) {
  const double x = knob.value;
  std::vector<double> values;
  // Explicit samples ignore the range and n, keeping their given order.
  if (knob.samples) {
    for (const double v : *knob.samples) {
      if (std::isfinite(v) && values.size() < max_samples_kept) values.push_back(v);
    }
    return values;
  }
  if (knob.step) {
    const double h = *knob.step;
    // A stepped knob steps k times each way: n = 10 gives k = 5 and candidates x − 5h to x + 5h,
    // those outside [lo, hi] dropped; n ≥ 16 gives k = 8.
    const int k = n <= 1 ? 1 : n < 16 ? static_cast<int>(n / 2) : 8;
    for (int i = -k; i <= k; ++i) {
      const double v = x + i * h;
      if (v >= lo && v <= hi) values.push_back(v);
    }
    return values;
  }
  if (knob.integer) {
    // m counts the integers in the range and the stride spreads about n of them: lo 0, hi 40, n 10
    // give m 41, stride 5 and the 9 values 0, 5, …, 40, never more than 4n + 4.
    const double m = std::trunc(hi - lo) + 1;
    const double stride = std::max(std::ceil(m / static_cast<double>(std::max<std::size_t>(n, 1))), 1.0);
    const std::uint64_t count = std::min<std::uint64_t>(float_to_u64(std::ceil(m / stride)), 4 * n + 4);
    for (std::uint64_t i = 0; i < count; ++i) values.push_back(lo + static_cast<double>(i) * stride);
    return values;
  }
  // At least 2 points including both ends; geometric spacing only for a logarithmic knob whose
  // lower bound is positive.
  const std::size_t points = std::max<std::size_t>(n, 2);
  const double last = static_cast<double>(points - 1);
  for (std::size_t i = 0; i < points; ++i) {
    if (knob.range_mode == RangeMode::Logarithmic && lo > 0) {
      values.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / last));
    } else {
      values.push_back(lo + static_cast<double>(i) * (hi - lo) / last);
    }
  }
  return values;
}

}  // namespace

std::vector<Knob> find_knobs(const PlanContext& context) {
  Found found;
  for (const lib::NamedInput& input : context.inputs) {
    if (const InputSpec* spec = find_spec(context.specs, input.name)) add_input(input, *spec, found);
  }
  std::vector<Knob> candidates = merged(std::move(found));
  drop_node_numbers(context, candidates);
  return candidates;
}

// The first matching rule sets the range, and a logarithmic knob at x ≤ 0 falls through. Symmetric
// −2 gives −6 to 2; integer 6 gives d = 5, 1 to 11; integer −3 gives −7 to 1; real −4 gives −7 to
// −1; real 0 gives −1 to 1.
std::pair<double, double> knob_range(const Knob& knob) {
  const double x = knob.value;
  double lo = 0.0;
  double hi = 0.0;
  if (knob.step) {
    lo = x - 8 * *knob.step;
    hi = x + 8 * *knob.step;
  } else if (knob.range_mode == RangeMode::Logarithmic && x > 0) {
    lo = x / 10;
    hi = 10 * x;
  } else if (knob.range_mode == RangeMode::Symmetric) {
    const double w = x == 0 ? 3.0 : 2 * std::fabs(x);
    lo = x - w;
    hi = x + w;
  } else if (knob.integer && x >= 10) {
    lo = x - 20;
    hi = x + 20;
  } else if (knob.integer) {
    const double d = std::max(std::ceil(0.75 * std::fabs(x)), 4.0);
    lo = x >= 0 ? std::max(x - d, 0.0) : x - d;
    hi = x + d;
  } else if (x != 0) {
    lo = std::min(0.25 * x, 1.75 * x);
    hi = std::max(0.25 * x, 1.75 * x);
  } else {
    lo = -1.0;
    hi = 1.0;
  }
  // std::max and std::min keep their first argument against a NaN bound.
  if (knob.min) lo = std::max(lo, *knob.min);
  if (knob.max) hi = std::min(hi, *knob.max);
  // When clamping makes the bounds meet or cross, hi is set one unit above lo, four for integers.
  if (hi <= lo) hi = lo + (knob.integer ? 4.0 : 1.0);
  return {lo, hi};
}

std::vector<double> knob_samples(const Knob& knob, std::size_t n) {
  const auto [lo, hi] = knob_range(knob);
  std::vector<double> values = range_samples(knob, n, lo, hi);
  const double x = knob.value;
  // The tolerance is relative to the entered value, floored so that x = 0 matches only values
  // within about 1e-312.
  const double tolerance = 1e-12 * std::max(std::fabs(x), 1e-300);
  const bool present = std::any_of(values.begin(), values.end(), [&](double v) { return std::fabs(v - x) <= tolerance; });
  // When the entered value is already among the samples the list is returned as built; otherwise
  // it comes back sorted ascending with the value inserted.
  if (present) return values;
  // Explicit samples keep their order only until the entered value joins them.
  std::vector<double> sorted;
  for (const double v : values) insert_sorted(sorted, v);
  insert_sorted(sorted, x);
  return sorted;
}

std::string knob_name(const Knob& knob) {
  // Text numbers, whole inputs, matrix cells with 1-based row and column, and vector entries with
  // a 1-based index each use their own message.
  if (knob.is_text_number()) return msg::fill(text::text_number_name, knob.name);
  if (knob.is_whole()) return knob.name;
  if (knob.columns) {
    // A zero column count is read as 1 so the division stays defined.
    const std::size_t columns = *knob.columns == 0 ? 1 : *knob.columns;
    return msg::fill(text::cell_name, knob.name, knob.index / columns + 1, knob.index % columns + 1);
  }
  return msg::fill(text::entry_name, knob.name, knob.index + 1);
}

std::string axis_title(const Knob& knob, std::size_t title_chars) {
  std::string unit;
  if (!knob.display_unit.empty() && !units::is_dimensionless(knob.display_unit))
    unit = msg::fill(text::unit_in_parentheses, knob.display_unit);
  // The label gives way to the unit, so the plot's cut of its title never reaches it.
  const std::size_t unit_chars = uni::char_count(unit);
  // The label keeps at least 3 characters; a 30-character title with a 6-character unit text
  // leaves the label 24.
  const std::size_t label_chars = unit_chars + 3 < title_chars ? title_chars - unit_chars : 3;
  return clip_text(capitalize(knob.label), label_chars) + unit;
}

std::string output_label(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  const AnswerOutput* output = find_output(outputs, name);
  // Falls back to the name when the output is unknown or has no meaning text.
  if (output == nullptr || output->meaning.empty()) return std::string(name);
  return output->meaning;
}

std::optional<std::string> output_value_text(const std::vector<AnswerOutput>& outputs,
                                             const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  const AnswerOutput* output = find_output(outputs, *name);
  // Nothing when no name is asked for or the name matches no output.
  if (output == nullptr) return std::nullopt;
  return short_value_text(output->value);
}

}  // namespace figures
