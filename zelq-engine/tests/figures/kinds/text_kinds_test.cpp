// Genotype figures and prefix figures over the synthetic text capability.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_kinds_pack.hpp"
#include "zelq/figures/kinds/kinds.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

using figure_test::KindsFixture;

// Tests two figure kinds built over the k_text capability: genotype figures, which vary one gene
// of a genotype input at a time, and prefix figures, which solve again on the leading letters of
// word inputs. text_context makes the base solve, checks that it succeeded, and resets fx.solves,
// so later counts cover only a figure's own solves. text_sampler builds a Sampler on the same pack
// with a chosen cap and a frozen clock. Besides the figures, the tests pin helpers that read
// genotypes, choose prefix lengths, and shorten labels.
PlanContext text_context(KindsFixture& fx, std::vector<std::pair<const char*, const char*>> texts) {
  std::vector<lib::NamedInput> inputs;
  for (const auto& [name, value] : texts) inputs.push_back({name, lib::InputValue::text(value)});
  engine::Answer answer = engine::solve(fx.pack(), "k_text", inputs, std::nullopt);
  // A failed base solve would leave the figures with no answer to mark, so the message is shown on
  // failure.
  EXPECT_EQ(answer.outcome, engine::Solved) << answer.message;
  fx.solves = 0;
  PlanContext context;
  context.primary = "v";
  context.outputs = answer_outputs(fx.pack(), "k_text", answer);
  context.series = {OutputRef::whole("v")};
  context.summary = "v";
  context.specs = input_specs(fx.pack(), "k_text");
  context.inputs = std::move(inputs);
  return context;
}

Sampler text_sampler(KindsFixture& fx, std::uint64_t cap = max_samples) {
  return Sampler(fx.pack(), "k_text", std::nullopt, cap, std::nullopt, figure_test::frozen_clock());
}

TEST(GenotypeFigures, ReadersOfGenotypes) {
  EXPECT_EQ(gene_genotypes("Aa"), (std::vector<std::string>{"AA", "Aa", "aa"}));
  EXPECT_EQ(gene_genotypes("aA"), (std::vector<std::string>{"AA", "aA", "aa"}));
  // For an entered pair the written order is kept for the mixed genotype. For a homozygous pair
  // the upper case letter leads.
  EXPECT_EQ(gene_genotypes("bb"), (std::vector<std::string>{"BB", "Bb", "bb"}));
  // Replaces the gene at index 1 with the given pair and joins the genes back into one string.
  EXPECT_EQ(with_gene({"Aa", "Bb"}, 1, "BB"), "AaBB");
  EXPECT_EQ(gene_letters({"Aa", "bB"}), "ab");

  KindsFixture fx;
  struct Case {
    const char* text;
    bool genotype;
  };
  // Outer spaces are trimmed, but a space inside, an odd letter count, letters that differ between
  // a pair, and a nine-gene text are not taken as genotypes.
  const Case cases[] = {{" AaBb ", true}, {"aA", true},  {"Ab", false},  {"A", false},
                        {"AaB", false},   {"A a", false}, {"AaBbCcDdEeFfGgHhIi", false}};
  for (const Case& c : cases) {
    PlanContext context;
    context.specs = input_specs(fx.pack(), "k_text");
    context.inputs = {{"a", lib::InputValue::text(c.text)}};
    EXPECT_EQ(genotype_inputs(context).size(), c.genotype ? 1u : 0u) << c.text;
  }
}

TEST(GenotypeFigures, BarsForTheLastInputAndAGridOverTheFirstGenes) {
  KindsFixture fx;
  PlanContext context = text_context(fx, {{"a", "AaBb"}, {"b", "Aabb"}});
  Sampler sampler = text_sampler(fx);
  std::vector<FigureBody> figures = genotype_figures(sampler, context);
  ASSERT_EQ(figures.size(), 2u);
  // Bars: b has two genes with three genotypes each, six in all, less the two entered ones, which
  // gives four solves. Grid: 3 x 3 over the first genes of a and b, less the entered pair, which
  // gives eight.
  EXPECT_EQ(fx.solves, 4 + 8);
  const FigureBody& bars = figures[0];
  EXPECT_EQ(bars.title, "Text score for each genotype of each gene of b");
  EXPECT_NE(bars.body.find(">Genotype of one gene of b</text>"), std::string::npos);
  for (const char* category : {">AA<", ">Aa<", ">aa<", ">BB<", ">Bb<", ">bb<"}) {
    EXPECT_NE(bars.body.find(category), std::string::npos) << category;
  }
  EXPECT_EQ(bars.description,
            "Each bar: text score with one gene of b changed to the genotype under it, every other "
            "gene and input as you entered them. Highlighted: your b = Aabb, which gives v = 12.08.");
  const FigureBody& grid = figures[1];
  EXPECT_EQ(grid.title, "Text score for every genotype of the first gene of a and b");
  EXPECT_NE(grid.body.find(">a AA</text>"), std::string::npos);
  EXPECT_NE(grid.body.find(">b aa</text>"), std::string::npos);
  figure_test::expect_document(bars);
  figure_test::expect_document(grid);

  KindsFixture other;
  // BbAa puts gene B first, so the first genes of a and b differ and neither figure is made.
  PlanContext differ = text_context(other, {{"a", "AaBb"}, {"b", "BbAa"}});
  Sampler open = text_sampler(other);
  EXPECT_TRUE(genotype_figures(open, differ).empty());
  Sampler three = text_sampler(fx, 3);
  // A cap of 3 is below the four solves the bars need, so no figure is returned.
  EXPECT_TRUE(genotype_figures(three, context).empty());
}

TEST(PrefixFigures, LengthsLabelsAndNames) {
  // Lengths spread from 1 to the full length, both ends kept. Asking for more than there are
  // letters gives each length once, and asking for one or zero gives only the full length.
  EXPECT_EQ(prefix_lengths(5, 3), (std::vector<std::size_t>{1, 3, 5}));
  EXPECT_EQ(prefix_lengths(10, 4), (std::vector<std::size_t>{1, 4, 7, 10}));
  EXPECT_EQ(prefix_lengths(7, 40).size(), 7u);
  EXPECT_EQ(prefix_lengths(7, 1), (std::vector<std::size_t>{7}));
  EXPECT_EQ(prefix_lengths(7, 0), (std::vector<std::size_t>{7}));
  // Prefixes of up to six letters appear whole; the eight-letter one is shown as two dots and its
  // last four letters.
  EXPECT_EQ(prefix_labels({3, 6, 8}, U"transistor"), (std::vector<std::string>{"tra", "transi", "..sist"}));
  // Entry indices in labels count from 1.
  EXPECT_EQ(indexed_label(OutputRef::entry("v", 0)), "v[1]");

  KindsFixture fx;
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {{"ab", false}, {"R1", false}, {"low-pass", false}, {"low pass", true}, {"café", true}};
  for (const Case& c : cases) {
    PlanContext context;
    context.specs = input_specs(fx.pack(), "k_text");
    context.inputs = {{"a", lib::InputValue::text(c.text)}};
    // Each case states whether TextInputs offers that text as a word input.
    EXPECT_EQ(TextInputs(context, 2).next().has_value(), c.taken) << c.text;
  }
}

TEST(PrefixFigures, LineOverThePrefixesOfOneWord) {
  KindsFixture fx;
  PlanContext context = text_context(fx, {{"a", "Resistors"}});
  Sampler sampler = text_sampler(fx);
  std::optional<FigureBody> body = prefix_figures(sampler, context);
  ASSERT_TRUE(body.has_value());
  // Resistors has nine letters: eight prefixes are solved, and the full word comes from the base
  // answer.
  EXPECT_EQ(fx.solves, 8);
  EXPECT_EQ(body->title, "Text score for growing prefixes of a");
  EXPECT_EQ(body->description,
            "Text score for the first 1, 2, ... letters of a; the last point is your full input (v = 1.09).");
  EXPECT_NE(body->body.find(">your full input</text>"), std::string::npos);
  // Nine points, the ninth from the base answer: nine dots on a discrete line.
  std::size_t dots = 0;
  for (std::size_t at = body->body.find("<circle class=\"zelqp-d\""); at != std::string::npos;
       at = body->body.find("<circle class=\"zelqp-d\"", at + 1)) {
    ++dots;
  }
  EXPECT_EQ(dots, 9u);
  figure_test::expect_document(*body);

  Sampler two = text_sampler(fx, 2);
  // A cap of 2 is too small for the prefix line, so no figure is returned.
  EXPECT_FALSE(prefix_figures(two, context).has_value());
}

TEST(PrefixFigures, GridOverTwoWordsNeedsNineSolves) {
  KindsFixture fx;
  PlanContext context = text_context(fx, {{"a", "alpha"}, {"b", "beta"}});
  Sampler eight = text_sampler(fx, 8);
  EXPECT_FALSE(prefix_figures(eight, context).has_value());
  // With a cap of eight nothing is solved at all: the figure is refused before any solve.
  EXPECT_EQ(fx.solves, 0);
  Sampler nine = text_sampler(fx, 9);
  std::optional<FigureBody> body = prefix_figures(nine, context);
  ASSERT_TRUE(body.has_value());
  // A cap of nine lets the figure through, and eight solves are made.
  EXPECT_EQ(fx.solves, 8);
  EXPECT_EQ(body->title, "Text score for the prefixes of a and b");
  EXPECT_NE(body->body.find(">alpha</text>"), std::string::npos);
  figure_test::expect_document(*body);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
