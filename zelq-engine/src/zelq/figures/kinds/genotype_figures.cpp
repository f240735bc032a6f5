// Figures for genotypes written as letter pairs ("AaBb"): bars of the headline for each
// genotype of each gene of the last genotype input, and a 3 × 3 grid over the first gene
// of the first two.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/heat_map.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

// Up to eight genes, so a genotype text has 2 to 16 letters.
constexpr std::size_t max_genes = 8;
// A 3 × 3 grid minus the entered cell, which reuses the base answer.
constexpr std::uint64_t grid_solves = 8;
// Fewer answered grid cells than this gives no grid.
constexpr std::size_t min_grid_cells = 4;


// The text must have even length, and each pair must be two letters of the same gene ignoring
// case: "AaBb" gives {"Aa", "Bb"}, while "AB" or "Aab" gives nothing.
std::optional<std::vector<std::string>> genotype_genes(std::string_view text) {
  if (text.size() < 2 || text.size() > 2 * max_genes || text.size() % 2 != 0) return std::nullopt;
  std::vector<std::string> genes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    if (!ascii::is_letter(text[i]) || !ascii::is_letter(text[i + 1]) ||
        ascii::to_lower(text[i]) != ascii::to_lower(text[i + 1])) {
      return std::nullopt;
    }
    genes.emplace_back(text.substr(i, 2));
  }
  return genes;
}

// Holds references only, so it must not outlive the sampler, context or headline it was built
// with.
class GenotypeSolver {
 public:
  GenotypeSolver(Sampler& sampler, const PlanContext& context, const OutputRef& headline)
      : sampler_(sampler), context_(context), headline_(headline) {}

  // Changes are applied in order to a copy of the inputs, then solved once; a failed solve or
  // missing headline gives nothing.
  std::optional<double> value_with(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<lib::NamedInput> inputs = context_.inputs;
    for (const auto& [name, text] : changes) inputs = inputs_with_text(inputs, name, text);
    std::optional<engine::Answer> answer = sampler_.solve_point(inputs);
    if (!answer) return std::nullopt;
    return output_number(answer_outputs(sampler_.model(), sampler_.key(), *answer), headline_);
  }

 private:
  Sampler& sampler_;
  const PlanContext& context_;
  const OutputRef& headline_;
};

// The headline output's reference, entered value and the texts used in titles and descriptions.
struct Headline {
  OutputRef ref;
  std::optional<double> entered;
  std::string label;     // with its unit
  std::string stripped;  // without its bracketed suffix
  std::string name;      // "p" or "p[1]"
  std::string value;     // the entered value's text, or empty
};

std::optional<FigureBody> genotype_bars(Sampler& sampler, const PlanContext& context,
                                        const Headline& h, const GenotypeInput& g) {
  // Two solves per gene are budgeted, since each gene has three genotypes and the entered one
  // reuses the base value.
  if (sampler.remaining() < 2 * g.genes.size()) return std::nullopt;
  GenotypeSolver solver(sampler, context, h.ref);
  std::vector<std::string> categories;
  BarSeries bars;
  std::vector<std::size_t> highlighted;
  for (std::size_t i = 0; i < g.genes.size(); ++i) {
    for (const std::string& genotype : gene_genotypes(g.genes[i])) {
      // The entered genotype's bar reuses the base answer and is highlighted.
      if (genotype == g.genes[i]) {
        highlighted.push_back(categories.size());
        bars.values.push_back(h.entered);
      } else {
        // Only gene i of this input changes; the other genes keep their entered pairs.
        bars.values.push_back(solver.value_with({{g.name, with_gene(g.genes, i, genotype)}}));
      }
      categories.push_back(genotype);
    }
  }
  // Fewer than two bars with values is not worth a chart.
  if (std::count_if(bars.values.begin(), bars.values.end(), [](const auto& v) { return v.has_value(); }) < 2) {
    return std::nullopt;
  }
  std::string x_title = fill_figure_text(text::genotype_axis, {g.name});
  std::string body = bar_chart(categories, {bars}, highlighted, x_title, h.label, context.summary);
  if (body.empty()) return std::nullopt;
  return FigureBody{
      fill_figure_text(text::genotype_bars_title, {clip_text(capitalize(h.stripped), 50), g.name}),
      std::move(body),
      fill_figure_text(text::genotype_bars_description,
                       {sentence_case(h.stripped), g.name, g.text, h.name, h.value})};
}

std::optional<FigureBody> genotype_grid(Sampler& sampler, const PlanContext& context,
                                        const Headline& h, const GenotypeInput& a,
                                        const GenotypeInput& b) {
  // All eight solves must fit in the budget before any is tried.
  if (sampler.remaining() < grid_solves) return std::nullopt;
  GenotypeSolver solver(sampler, context, h.ref);
  std::vector<std::string> rows = gene_genotypes(a.genes.front());
  std::vector<std::string> columns = gene_genotypes(b.genes.front());
  // Cells start as NaN, so unanswered combinations show as outlined empty cells in the heat map.
  MatrixRows table(3, std::vector<double>(3, NAN));
  std::size_t finite = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      std::optional<double> value;
      // The entered combination reuses the base answer instead of solving again.
      if (rows[i] == a.genes.front() && columns[j] == b.genes.front()) {
        value = h.entered;
      } else {
        // Both inputs change their first gene together in one solve.
        value = solver.value_with({{a.name, with_gene(a.genes, 0, rows[i])},
                                   {b.name, with_gene(b.genes, 0, columns[j])}});
      }
      if (value) {
        table[i][j] = *value;
        ++finite;
      }
    }
  }
  if (finite < min_grid_cells) return std::nullopt;
  std::vector<std::string> row_labels;
  std::vector<std::string> column_labels;
  for (std::size_t i = 0; i < 3; ++i) {
    row_labels.push_back(fill_figure_text(text::name_then_value, {a.name, rows[i]}));
    // Both genes have exactly three genotypes, so one loop fills both label lists.
    column_labels.push_back(fill_figure_text(text::name_then_value, {b.name, columns[i]}));
  }
  return FigureBody{
      fill_figure_text(text::genotype_grid_title, {clip_text(capitalize(h.stripped), 40), a.name, b.name}),
      heat_map(table, row_labels, column_labels, context.summary),
      fill_figure_text(text::genotype_grid_description,
                       {sentence_case(h.stripped), a.name, b.name, a.text, b.text, h.name, h.value})};
}

}  // namespace

// Text inputs whose trimmed text reads as genotypes, kept in input order.
std::vector<GenotypeInput> genotype_inputs(const PlanContext& context) {
  std::vector<GenotypeInput> out;
  for (const lib::NamedInput& input : context.inputs) {
    const InputSpec* spec = find_spec(context.specs, input.name);
    if (spec == nullptr || spec->type != pack::InputType::Text) continue;
    std::optional<std::string> text = input_text(input.value);
    if (!text) continue;
    std::string trimmed(uni::trim(*text));
    if (std::optional<std::vector<std::string>> genes = genotype_genes(trimmed)) {
      out.push_back({input.name, trimmed, std::move(*genes)});
    }
  }
  return out;
}

std::string gene_letters(const std::vector<std::string>& genes) {
  std::string letters;
  // The lower-cased first letter of each gene: {"Aa", "Bb"} gives "ab".
  for (const std::string& gene : genes) letters += ascii::to_lower(gene[0]);
  return letters;
}

// The homozygous dominant, mixed and homozygous recessive pairs. An entered mixed pair keeps its
// written order, so "bB" gives {"BB", "bB", "bb"} and "aa" gives {"AA", "Aa", "aa"}.
std::vector<std::string> gene_genotypes(std::string_view pair) {
  char upper = ascii::to_upper(pair[0]);
  char lower = ascii::to_lower(pair[0]);
  std::string mixed = pair[0] == pair[1] ? std::string{upper, lower} : std::string(pair.substr(0, 2));
  return {std::string{upper, upper}, mixed, std::string{lower, lower}};
}

// Replaces one gene's pair: {"Aa", "Bb"} with position 1 and "BB" gives "AaBB".
std::string with_gene(const std::vector<std::string>& genes, std::size_t position,
                      std::string_view genotype) {
  std::string text;
  for (std::size_t i = 0; i < genes.size(); ++i) text += i == position ? std::string(genotype) : genes[i];
  return text;
}

std::vector<FigureBody> genotype_figures(Sampler& sampler, const PlanContext& context) {
  if (context.series.empty()) return {};
  std::vector<GenotypeInput> genotypes = genotype_inputs(context);
  // Figures need at least two genotype inputs, all with the same gene letters in the same order.
  if (genotypes.size() < 2) return {};
  std::string letters = gene_letters(genotypes.front().genes);
  for (const GenotypeInput& g : genotypes) {
    if (gene_letters(g.genes) != letters) return {};
  }
  Headline h;
  h.ref = context.series.front();
  h.entered = output_number(context.outputs, h.ref);
  h.label = series_label(context.outputs, h.ref);
  h.stripped = strip_paren_suffix(h.label);
  // Entry indices are shown one-based, so index 0 is named with 1.
  h.name = h.ref.index ? fill_figure_text(text::entry_name, {h.ref.name, *h.ref.index + 1}) : h.ref.name;
  h.value = h.entered ? sig4(*h.entered) : "";

  std::vector<FigureBody> figures;
  // The bars for the last genotype input run first and may use up the budget the grid needs.
  if (std::optional<FigureBody> bars = genotype_bars(sampler, context, h, genotypes.back())) {
    figures.push_back(std::move(*bars));
  }
  if (std::optional<FigureBody> grid = genotype_grid(sampler, context, h, genotypes[0], genotypes[1])) {
    figures.push_back(std::move(*grid));
  }
  return figures;
}

}  // namespace figures
