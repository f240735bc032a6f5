// Kinds that vary a choice or a text: choice bars, letter shift and the truth table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_kinds_pack.hpp"
#include "zelq/figures/draw/truth_table_drawing.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/kinds/truth_table.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

using figure_test::KindsFixture;

// Wraps each name and value pair as a text input, keeping the list's order.
std::vector<lib::NamedInput> texts(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<lib::NamedInput> out;
  for (const auto& [name, value] : list) out.push_back({name, lib::InputValue::text(value)});
  return out;
}

// Solves the pack once to fill the outputs, then resets fx.solves to zero so that the tests count
// only the solves the figure itself makes. Only k_mode uses Z as its primary output and series;
// other keys use out and leave series empty.
PlanContext context_for(KindsFixture& fx, std::string_view key, std::vector<lib::NamedInput> inputs) {
  engine::Answer answer = engine::solve(fx.pack(), key, inputs, std::nullopt);
  EXPECT_EQ(answer.outcome, engine::Solved) << answer.message;
  fx.solves = 0;
  PlanContext context;
  context.primary = key == "k_mode" ? "Z" : "out";
  context.outputs = answer_outputs(fx.pack(), key, answer);
  if (key == "k_mode") context.series = {OutputRef::whole("Z")};
  context.summary = "summary";
  context.specs = input_specs(fx.pack(), key);
  context.inputs = std::move(inputs);
  return context;
}

// The cap bounds how many solves the sampler may make; the tests pass 1 or 2 to run a figure short
// of budget, and the frozen clock keeps timing out of the result.
Sampler kinds_sampler(KindsFixture& fx, std::string key, std::uint64_t cap = max_samples) {
  return Sampler(fx.pack(), std::move(key), std::nullopt, cap, std::nullopt, figure_test::frozen_clock());
}

TEST(ChoiceBars, EveryOtherChoiceIsSolvedAndTheEnteredOneHighlighted) {
  KindsFixture fx;
  // The entered " Series " still matches the series choice. Only the two other choices are solved
  // (two solves): parallel gives 5 and open gives no answer, so one plain bar and one highlighted
  // zelqp-b4 bar for series are drawn.
  PlanContext context = context_for(fx, "k_mode", texts({{"mode", " Series "}, {"R", "10 ohm"}}));
  Sampler sampler = kinds_sampler(fx, "k_mode");
  std::optional<FigureBody> body = choice_bars(sampler, context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(fx.solves, 2);
  EXPECT_EQ(body->title, "Impedance for each choice of connection mode");
  EXPECT_EQ(body->description,
            "Impedance for every choice of mode, every other input as you entered it "
            "(highlighted: your choice). series: 10; parallel: 5; open: no answer.");
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b\""), 1u);
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b4\""), 1u);
  figure_test::expect_document(*body);

  // Too few solves left for the three choices: the input is passed over unsolved; the
  // boolean after it needs one solve.
  fx.solves = 0;
  // With a cap of 1, the three-choice mode input is skipped, and the boolean doubled is tried at
  // false alone: one solve gives false: 10 beside the entered true: 20.
  PlanContext both = context_for(fx, "k_mode", texts({{"mode", "series"}, {"R", "10 ohm"}, {"doubled", "True"}}));
  Sampler one = kinds_sampler(fx, "k_mode", 1);
  std::optional<FigureBody> flag = choice_bars(one, both);
  ASSERT_TRUE(flag.has_value());
  EXPECT_EQ(fx.solves, 1);
  EXPECT_NE(flag->description.find("true: 20; false: 10."), std::string::npos);
}

TEST(ChoiceBars, ChoicesThatDoNotChangeTheAnswerGiveNothing) {
  KindsFixture fx;
  // For k_logic no choice moves the answer, so no body is made, whether the series names level or
  // is empty.
  PlanContext context = context_for(fx, "k_logic", texts({{"expr", "A=1"}}));
  context.series = {OutputRef::whole("level")};
  Sampler sampler = kinds_sampler(fx, "k_logic");
  EXPECT_FALSE(choice_bars(sampler, context).has_value());
  context.series.clear();
  EXPECT_FALSE(choice_bars(sampler, context).has_value());
}

TEST(LetterShift, PairsTheLettersOfATextInputAndAStringOutput) {
  PlanContext context;
  // Declares msg as the one text input the letter shift can read.
  context.specs = {InputSpec{std::nullopt, std::nullopt, std::nullopt, "msg", "", pack::InputType::Text, "", {}}};
  context.inputs = texts({{"msg", "A-b c"}});
  // The number n is skipped, and the description names code rather than short. Letters are paired
  // in order: A with z is 25 places, b with z is 24, c with y is 22; the spaces and the dash take
  // no place.
  context.outputs = {AnswerOutput{"n", json::Value::number(3.0), "", ""},
                     AnswerOutput{"short", json::Value("zz"), "", ""},
                     AnswerOutput{"code", json::Value("zz9y"), "", ""}};
  std::optional<FigureBody> body = letter_shift(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "How far each letter of msg moves");
  EXPECT_EQ(body->description,
            "For each letter of msg and the same position of code: how many places along the "
            "alphabet (A to Z, wrapping round) it moved.");
  EXPECT_NE(body->body.find(">Az</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">25</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">22</text>"), std::string::npos);
  figure_test::expect_document(*body);

  // Each letter of Zebra moves one place, Z wrapping round to A, so five labels read 1.
  context.inputs = texts({{"msg", "Zebra"}});
  context.outputs = {AnswerOutput{"code", json::Value("Afcsb"), "", ""}};
  std::optional<FigureBody> wrapped = letter_shift(context);
  ASSERT_TRUE(wrapped.has_value());
  EXPECT_EQ(figure_test::count_of(wrapped->body, "text-anchor=\"middle\">1</text>"), 5u);

  // 41 letters are cut to the first 40 bars, and the description says so.
  std::string long_text(41, 'a');
  context.inputs = texts({{"msg", long_text.c_str()}});
  context.outputs = {AnswerOutput{"code", json::Value(std::string(41, 'd')), "", ""}};
  std::optional<FigureBody> clipped = letter_shift(context);
  ASSERT_TRUE(clipped.has_value());
  EXPECT_EQ(figure_test::count_of(clipped->body, "<rect class=\"zelqp-b\""), 40u);
  EXPECT_NE(clipped->description.find("it moved (first 40 letters)."), std::string::npos);

  // A single letter gives no figure.
  context.inputs = texts({{"msg", "a"}});
  context.outputs = {AnswerOutput{"code", json::Value("b"), "", ""}};
  EXPECT_FALSE(letter_shift(context).has_value());
}

TEST(TruthTable, AssignmentModeSolvesEveryOtherRow) {
  KindsFixture fx;
  // Two variables give 4 assignments; the entered A=1, B=0 is already solved, so 3 solves are
  // left. Its ring lies at y 196, three row heights of 24 below the top of 124, and starts 2 left
  // of the left edge of 152.
  PlanContext context = context_for(fx, "k_logic", texts({{"expr", "A=1, B=0"}}));
  Sampler sampler = kinds_sampler(fx, "k_logic");
  std::optional<FigureBody> body = truth_table(sampler, context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(fx.solves, 3);
  EXPECT_EQ(body->title, "Truth table: out for every value of A, B");
  EXPECT_EQ(body->description,
            "Logic output for each of the 4 assignments of 0 and 1 to A, B, each computed with "
            "that assignment as expr and your other inputs as entered; 2 of 4 give a nonzero "
            "value. Ringed row: your expr (A=1, B=0) gives out = 1.");
  // Two variables, one column: h 24, w 72, top 124, left 152; row 2 (A=1, B=0) ringed.
  EXPECT_NE(body->body.find("<rect class=\"zelqp-k\" x=\"150.0\" y=\"196.0\" width=\"220.0\" "
                            "height=\"24.0\"/>"),
            std::string::npos);
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b\""), 2u);
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b4\""), 2u);
  figure_test::expect_document(*body);

  // A budget of 2 is short of the 3 solves needed, so no table is made.
  Sampler short_budget = kinds_sampler(fx, "k_logic", 2);
  EXPECT_FALSE(truth_table(short_budget, context).has_value());
}

TEST(TruthTable, FiveVariablesMakeAKarnaughMap) {
  KindsFixture fx;
  // Five variables give 32 assignments; all but the entered one are solved, which makes 31 solves.
  PlanContext context = context_for(fx, "k_logic", texts({{"expr", "A=1, B=0, C=1, D=0, E=1"}}));
  Sampler sampler = kinds_sampler(fx, "k_logic");
  std::optional<FigureBody> body = truth_table(sampler, context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(fx.solves, 31);
  EXPECT_NE(body->description.find("to A, B, C, D, E (cells ordered as a Karnaugh map), each computed"),
            std::string::npos);
  EXPECT_NE(body->description.find("; 16 of 32 give a nonzero value. Ringed cell: your expr"),
            std::string::npos);
  EXPECT_NE(body->body.find(">C D E</text>"), std::string::npos);
  figure_test::expect_document(*body);
}

TEST(TruthTable, BitSpellingFollowsTheEnteredValue) {
  KindsFixture fx;
  std::vector<std::string> seen;
  // A copy of the pack whose dispatch records each expr argument before passing the call on, so
  // the test can see the spelling of every solved row.
  pack::Pack logged = fx.pack();
  auto inner = logged.dispatch;
  logged.dispatch = [&](pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
    seen.push_back(args.at("expr").as_str());
    inner(out, key, args);
  };
  std::vector<lib::NamedInput> inputs = texts({{"expr", "x=TRUE; y=f"}});
  engine::Answer answer = engine::solve(logged, "k_logic", inputs, std::nullopt);
  PlanContext context;
  context.primary = "out";
  context.outputs = answer_outputs(logged, "k_logic", answer);
  context.specs = input_specs(logged, "k_logic");
  context.inputs = inputs;
  seen.clear();
  Sampler sampler(logged, "k_logic", std::nullopt, max_samples, std::nullopt, figure_test::frozen_clock());
  ASSERT_TRUE(truth_table(sampler, context).has_value());
  // Each variable keeps the spelling it was entered with: x as TRUE/FALSE and y as t/f. The three
  // rows other than the entered one are solved with x as the first bit.
  EXPECT_EQ(seen, (std::vector<std::string>{"x=FALSE; y=f", "x=FALSE; y=t", "x=TRUE; y=t"}));
}

TEST(TruthTable, FormulaModeFindsTheLiteralsAndAResponsiveFormula) {
  KindsFixture fx;
  // a and b are found as the literals of expr; note holds no formula. The solve count follows the
  // breakdown given below.
  PlanContext context = context_for(fx, "k_logic", texts({{"expr", "a and not b"}, {"note", "words only"}}));
  Sampler sampler = kinds_sampler(fx, "k_logic");
  std::optional<FigureBody> body = truth_table(sampler, context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Truth table of expr over a, b");
  EXPECT_EQ(body->description,
            "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the "
            "variables of expr replaced by those values. Column expr: the formula's value in that "
            "row; 1 of 4 rows make it true.");
  // 1 refused, then true; one responsiveness solve; four rows.
  EXPECT_EQ(fx.solves, 2 + 1 + 4);
  figure_test::expect_document(*body);
}

TEST(TruthTable, TwoFormulasKeepTheAnswerColumn) {
  // The capability reads expr alone: note never changes the answer and gets no column.
  KindsFixture fx;
  // expr gives a and b and note gives c, so 8 rows; note gets no formula column, since the
  // capability never reads it.
  PlanContext context = context_for(fx, "k_logic", texts({{"expr", "a and b"}, {"note", "a or c"}}));
  Sampler sampler = kinds_sampler(fx, "k_logic");
  std::optional<FigureBody> body = truth_table(sampler, context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Truth table of expr and note over a, b, c");
  EXPECT_EQ(body->description,
            "Every assignment of true (1) and false (0) to a, b, c (8 rows), each computed with the "
            "variables of expr and note replaced by those values. Columns expr: each formula's value "
            "in that row; column out (logic output): the answer for that row's values alone; 2 of 8 "
            "rows give true.");
  EXPECT_EQ(fx.solves, 1 + 2 + 8 + 8);
}

TEST(TruthTable, RewriteAndKarnaughLayout) {
  std::optional<BoolFormula> formula = parse_bool_formula("(a and b) or not a");
  ASSERT_TRUE(formula.has_value());
  // Each occurrence is rewritten by its variable's bit (a is 1, b is 0), so both occurrences of a
  // become T.
  EXPECT_EQ(rewrite_variables("(a and b) or not a", formula->occurrences, {"a", "b"}, {1, 0}, "T", "F"),
            "(T and F) or not T");

  // Index 5 is 00101 over a to e, so row bits a b are "00" and column bits c d e are "101".
  std::vector<std::optional<double>> values(32);
  values[5] = 2.5;
  values[6] = 0;
  // In Gray order, 101 is the seventh column, so the cell's x is 120 + 6 × 47.5 = 405; the bar is
  // 2 narrower than the pitch, and the ring 2 wider, starting at 403.
  std::string map = karnaugh_map({"a", "b", "c", "d", "e"}, values, 5, "");
  // Five variables: 4 × 8 cells of 47.5 from x0 = 120; row "00", column "101" holds row 5.
  EXPECT_NE(map.find(">c d e</text>"), std::string::npos);
  EXPECT_NE(map.find("<rect class=\"zelqp-b\" x=\"405.0\" y=\"74.0\" width=\"45.5\" height=\"45.5\"/>"),
            std::string::npos);
  EXPECT_NE(map.find("<rect class=\"zelqp-k\" x=\"403.0\" y=\"72.0\" width=\"49.5\""), std::string::npos);
  EXPECT_EQ(figure_test::count_of(map, "zelqp-f"), 30u);
  // Six variables make an 8 × 8 map of narrower cells.
  std::string six = karnaugh_map({"a", "b", "c", "d", "e", "f"}, std::vector<std::optional<double>>(64), std::nullopt, "");
  EXPECT_NE(six.find("<rect class=\"zelqp-f\" x=\"190.0\" y=\"74.0\" width=\"28.0\""), std::string::npos);

  // The row variables' title ends 40 left of the map, at 150: long names are cut to start
  // inside the document.
  std::string named = karnaugh_map({"enable", "reset", "clock", "d", "e", "f"},
                                   std::vector<std::optional<double>>(64), std::nullopt, "");
  // The joined row names are cut so that they end at x 150 and start inside the document.
  EXPECT_NE(named.find("x=\"150.0\" y=\"68.0\" text-anchor=\"end\">enable reset...</text>"), std::string::npos)
      << named;
  std::vector<Figure> documents;
  push_figure("", "k", documents, FigureBody{"t", named, "d"});
  // The cut title then passes the text check.
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
