// The figure module's reading of the real model's answers.

#include <gtest/gtest.h>

#include <string>

#include "electronics_engineering/lib.hpp"
#include "support/worked_examples.hpp"
#include "zelq/figures/plan/outputs.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Linear search of the model's procedures; an unknown key throws logic_error, which fails the test
// instead of returning an empty procedure.
const pack::Procedure& procedure_of(const std::string& key) {
  for (const pack::Procedure& procedure : electronics_engineering::model().procedures)
    if (procedure.key == key) return procedure;
  throw std::logic_error("no procedure " + key);
}

// Every worked example's answer gives one output per answer value, carrying the
// procedure's meaning of that output.
TEST(FigureOutputs, WorkedExampleAnswersGiveOneOutputPerValue) {
  const pack::Pack& model = electronics_engineering::model();
  bool read_doped_type = false;
  for (const domain_test::WorkedExample& example : domain_test::worked_examples()) {
    (void)engine::solve_json(model, json::write(example.request));
    // recall_answer reads the answer that the solve_json call just above left for this request;
    // without that call there may be nothing to recall.
    const auto recalled = engine::recall_answer(example.request);
    ASSERT_TRUE(recalled.has_value()) << example.key;
    // Outputs must pair one to one, in order, with the recalled answer's values, matching both
    // name and unit.
    const std::vector<figures::AnswerOutput> outputs = figures::answer_outputs(model, example.key, recalled->answer);
    ASSERT_EQ(outputs.size(), recalled->answer.values.size()) << example.key;
    ASSERT_FALSE(outputs.empty()) << example.key;
    const pack::Procedure& procedure = procedure_of(example.key);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      EXPECT_EQ(outputs[i].name, recalled->answer.values[i].name);
      EXPECT_EQ(outputs[i].unit, recalled->answer.values[i].unit);
      std::string meaning;
      for (const pack::ProcOutput& output : procedure.outputs)
        if (output.symbol == outputs[i].name && meaning.empty()) meaning = output.meaning;
      EXPECT_EQ(outputs[i].meaning, meaning) << example.key << " " << outputs[i].name;
      EXPECT_FALSE(outputs[i].meaning.empty()) << example.key << " " << outputs[i].name;
    }
    // The doped-carrier example also carries a text output, type, which must read as n-type.
    if (example.key == "elx_doped_carrier_concentrations") {
      const figures::AnswerOutput* type = figures::find_output(outputs, "type");
      ASSERT_NE(type, nullptr);
      EXPECT_EQ(figures::output_text(*type), "type = n-type");
      read_doped_type = true;
    }
  }
  // Fails if the doped-carrier example is missing from the worked examples, so its type check
  // cannot be skipped silently.
  EXPECT_TRUE(read_doped_type);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
