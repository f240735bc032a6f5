#pragma once
// The figure kinds: each gives a figure body for the answer when it applies, or nothing.
// The planner tries them in its order and pushes every body it gets.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/kinds/truth_table.hpp"
#include "zelq/figures/plan/budget.hpp"
#include "zelq/figures/plan/context.hpp"
#include "zelq/figures/plan/knobs.hpp"

namespace figures {

// The members of the first output whose value is an object of at least `least_count`
// (and at most 30) members, numbers among them, one bar per numeric member.
std::optional<FigureBody> parts_bars(const PlanContext& context, std::size_t least_count);

// The numeric outputs of the most common unit side by side, when at least `least_count`.
std::optional<FigureBody> answers_side_by_side(const PlanContext& context,
                                               std::size_t least_count);

// A heat map of the first matrix output (more than one entry; names holding "edge" are
// left to the network graph).
std::optional<FigureBody> matrix_figure(const PlanContext& context);

// The list outputs as an x–y plot when one list rises and others read as values over it,
// otherwise as an entry plot of the first list and its companions.
std::optional<FigureBody> list_plot(const PlanContext& context);

// The answer re-solved over n sample values of one knob, drawn as lines over it.
std::optional<FigureBody> sweep_plot(Sampler& sampler, const PlanContext& context,
                                     const Knob& knob, std::size_t n);

// The headline for every choice of the first boolean or choice input whose choices change it.
std::optional<FigureBody> choice_bars(Sampler& sampler, const PlanContext& context);

// A text result over a grid of values of two knobs, one colour per text.
std::optional<FigureBody> grid_2d(Sampler& sampler, const PlanContext& context,
                                  const Knob& first, const Knob& second);

// At most n of the values, evenly spread, the first and the last always among them.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n);

// How far each letter of a text input moved along the alphabet in a text output.
std::optional<FigureBody> letter_shift(const PlanContext& context);

// The complex outputs in the complex plane; with a knob, the lines they trace as it varies.
std::optional<FigureBody> complex_roots_figure(Sampler& sampler, const PlanContext& context,
                                               const Knob* knob);

// The rows of an entered two-column matrix as points in the plane, or else two-entry
// vectors as arrows from the origin; never beside an "edges" input.
std::optional<FigureBody> points_figure(const PlanContext& context);

// One entered text input holding a genotype of letter pairs, one pair per gene.
struct GenotypeInput {
  std::string name;
  std::string text;                // trimmed
  std::vector<std::string> genes;  // the pairs as written, 1 to 8
};

// The entered "text" inputs whose trimmed text is a genotype ("AaBb"), in input order.
std::vector<GenotypeInput> genotype_inputs(const PlanContext& context);

// The first letter of each gene, lower-cased: "AaBb" gives "ab".
std::string gene_letters(const std::vector<std::string>& genes);

// The three genotypes of a gene: "AA", the mixed one as written ("Aa", or "aA"), "aa".
std::vector<std::string> gene_genotypes(std::string_view pair);

// The genes written in order with the one at `position` replaced.
std::string with_gene(const std::vector<std::string>& genes, std::size_t position,
                      std::string_view genotype);

// Bars per genotype of each gene of the last genotype input, then a 3 × 3 grid over the
// first gene of the first two; each figure only when the budget and the values allow.
std::vector<FigureBody> genotype_figures(Sampler& sampler, const PlanContext& context);

// The entered "text" inputs of 3 to 400 characters, letters and spaces only, as (name,
// text) pairs in input order, at most `limit` of them.
class TextInputs {
 public:
  TextInputs(const PlanContext& context, std::size_t limit) : context_(context), limit_(limit) {}
  std::optional<std::pair<std::string, std::string>> next();

 private:
  const PlanContext& context_;
  std::size_t limit_;
  std::size_t position_ = 0;
  std::size_t taken_ = 0;
};

// At most n prefix lengths from 1 to a, evenly spread, a always last.
std::vector<std::size_t> prefix_lengths(std::size_t a, std::size_t n);

// Each prefix shortened at its front to 6 characters.
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths,
                                       const std::u32string& characters);

// "Vout" for a whole output, "v[1]" for the first entry of a list output.
std::string indexed_label(const OutputRef& ref);

// The headline over growing prefixes of one word input, or over the prefixes of two.
std::optional<FigureBody> prefix_figures(Sampler& sampler, const PlanContext& context);

// A network from an "edges" input or from outputs whose names hold "edge".
std::optional<FigureBody> graph_figure(const PlanContext& context);

// The pieces of a text split at every ",", ";" and blank, trimmed, empty ones skipped.
std::vector<std::string> list_items(std::string_view text);


}  // namespace figures
