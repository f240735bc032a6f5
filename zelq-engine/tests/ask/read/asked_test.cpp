#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/read/asked.hpp"

namespace {
namespace VELMOR_TEST_FILE {

pack::Procedure with_outputs(std::string name, std::string primary,
                             std::vector<std::pair<std::string, std::string>> outputs) {
  pack::Procedure out = ask_test::procedure("p", std::move(name));
  out.primary = std::move(primary);
  for (auto& [symbol, meaning] : outputs) {
    pack::ProcOutput output;
    output.symbol = std::move(symbol);
    output.meaning = std::move(meaning);
    out.outputs.push_back(std::move(output));
  }
  return out;
}

struct AskedCase {
  const char* question;
  std::optional<std::string> output;
};

void expect_outputs(const pack::Procedure& procedure, std::initializer_list<AskedCase> cases) {
  for (const AskedCase& c : cases)
    EXPECT_EQ(ask::asked_output(procedure, ask::procedure_words(procedure), ask::asked_text(ask::tokenize(c.question))),
              c.output)
        << procedure.name << ": " << c.question;
}

TEST(AskAskedOutput, AstableTimer) {
  const pack::Procedure timer = with_outputs("555 timer astable: frequency and duty cycle", "f",
                                             {{"t_high", "output high time"},
                                              {"t_low", "output low time"},
                                              {"T", "period"},
                                              {"f", "frequency"},
                                              {"duty", "duty cycle (fraction high)"}});
  expect_outputs(timer, {
                            {"What is the frequency?", "f"},
                            {"What is the output high time?", "t_high"},
                            {"What is the time?", std::nullopt},  // t_high and t_low tie
                            {"What is f?", "f"},                  // a single word of one character
                            {"What is high f?", "t_high"},        // the last word of two characters
                            {"What is the astable?", "f"},        // the name decides: the primary output
                            {"What is the timer?", std::nullopt},
                            {"What are the duty cycles?", "duty"},
                            // No asked word of two characters: the asked clause decides.
                            {"What is f t, the period?", "T"},
                            {"Check the period.", "T"},
                            {"Check the output high time and the output low time.", std::nullopt},
                            // With an asked word the clause is never consulted, though it names f.
                            {"What is the timer frequency gizmo?", std::nullopt},
                            {"", std::nullopt},
                        });
}

TEST(AskAskedOutput, OtherProcedures) {
  // A hyphenated asked word adds its pieces: "amp" names gain_amp by a piece of its symbol.
  expect_outputs(with_outputs("Amplifier", "v", {{"gain_amp", "gain"}, {"v", "voltage"}}),
                 {{"What is the op-amp?", "gain_amp"}});
  // Without a primary among the outputs, the name gives the only output.
  const pack::Procedure divider = with_outputs("Divider network: ratio", "", {{"v_out", "output voltage"}});
  expect_outputs(divider, {
                              {"What is the network?", "v_out"},
                              {"Check the output voltage.", "v_out"},
                              {"Check the current.", std::nullopt},
                          });
  expect_outputs(with_outputs("Divider network", "", {}), {{"What is the network?", std::nullopt},
                                                            {"Check the network.", std::nullopt}});
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
