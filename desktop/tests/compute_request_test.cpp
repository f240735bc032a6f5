// The engine request built from a form, the input echo, and one computation through
// the engine's JSON entry with the thread's answer cache it leaves behind.

#include <gtest/gtest.h>

#include <thread>

#include "velmor/compute/request.hpp"
#include "zelq/solve/cache_key.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Builds one form row. The type text goes through pack::input_type_of, so it defaults to the
// "number" input type.
compute::InputRow input_row(std::string symbol, std::string value, std::string unit, std::string unit_kind,
                            std::string type = "number") {
  compute::InputRow r;
  r.symbol = std::move(symbol);
  r.value = std::move(value);
  r.unit = std::move(unit);
  r.unit_kind = std::move(unit_kind);
  r.type = pack::input_type_of(type);
  return r;
}

// Every form made here has the key "k", which is why each expected request text starts with
// {"key":"k". When no target is given it stays empty, and the request writes it as null.
compute::CapabilityForm form_of(std::vector<compute::InputRow> rows, std::optional<std::string> target = {}) {
  compute::CapabilityForm form;
  form.key = "k";
  form.rows = std::move(rows);
  form.target = std::move(target);
  return form;
}

// Value and unit are trimmed, including a no-break space and an em space, and joined by one space.
// The unit is dropped when its kind is "1" or empty, or when it is blank. A blank or empty value
// leaves the row out, so the inputs become {}.
TEST(EngineRequest, RowsSentAsTexts) {
  const struct {
    std::string value, unit, unit_kind, sent;  // "" for a row that is not sent
  } cases[] = {
      {"\u00a012\u2003", "V", "V", R"({"x":"12 V"})"},
      {"3", " mA ", "A", R"({"x":"3 mA"})"},
      {"5", "kg", "1", R"({"x":"5"})"},
      {"5", "kg", "", R"({"x":"5"})"},
      {"7", "  ", "V", R"({"x":"7"})"},
      {"  ", "V", "V", "{}"},
      {"", "V", "V", "{}"},
  };
  for (const auto& c : cases) {
    const compute::EngineRequest request =
        compute::build_request(form_of({input_row("x", c.value, c.unit, c.unit_kind)}));
    // The whole text is compared, so the member order key, inputs, target is fixed as well. A
    // failure prints the case's value and unit.
    EXPECT_EQ(request.text, R"({"key":"k","inputs":)" + c.sent + R"(,"target":null})") << c.value << c.unit;
  }
}

// Only the row whose symbol equals the target is left out. An empty target is written as "" and
// drops nothing: row "a" is still sent.
TEST(EngineRequest, TargetRowIsNeverSent) {
  const auto form = form_of({input_row("a", "1", "V", "V"), input_row("b", "2", "V", "V")}, "a");
  EXPECT_EQ(compute::build_request(form).text, R"({"key":"k","inputs":{"b":"2 V"},"target":"a"})");
  const auto empty_target = form_of({input_row("a", "1", "V", "V")}, "");
  EXPECT_EQ(compute::build_request(empty_target).text, R"({"key":"k","inputs":{"a":"1 V"},"target":""})");
}

// The form that build_inputs gives for this key, with rz emptied, sends its other four rows in
// form order, each with its unit.
TEST(EngineRequest, ZenerRegulatorWorkedExample) {
  std::optional<compute::CapabilityForm> form = compute::build_inputs("elx_zener_regulator");
  ASSERT_TRUE(form.has_value());
  for (compute::InputRow& r : form->rows)
    if (r.symbol == "rz") r.value.clear();
  EXPECT_EQ(compute::build_request(*form).text,
            R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},)"
            R"("target":null})");
}

// Number text becomes a JSON number. Leading zeros and "+" are dropped and "-000" stays -0. Twenty
// digits are kept exactly. A decimal point or exponent gives a written fraction, so "5." becomes
// 5.0 and "1E3" becomes 1000.0. Underflow gives 0.0, but overflow ("1e400"), "inf", hex and
// malformed text stay JSON strings. Booleans are read without regard to case, while "true" typed
// as a number stays text.
TEST(EngineRequest, EchoValues) {
  const struct {
    std::string text, type, echo;
  } cases[] = {
      {"0012", "number", "12"},
      {"+007", "number", "7"},
      {"-000", "number", "-0"},
      {"-0012", "number", "-12"},
      {"99999999999999999999", "number", "99999999999999999999"},
      {"2.50", "number", "2.5"},
      {"5.", "number", "5.0"},
      {"-.5", "number", "-0.5"},
      {"1E3", "number", "1000.0"},
      {"1e-05", "number", "0.00001"},
      {"1e-400", "number", "0.0"},
      {"1.2.3", "number", R"("1.2.3")"},
      {"e5", "number", R"("e5")"},
      {"0x10", "number", R"("0x10")"},
      {"1,5", "number", R"("1,5")"},
      {"1e400", "number", R"("1e400")"},
      {"1e", "number", R"("1e")"},
      {"inf", "number", R"("inf")"},
      {"False", "boolean", "false"},
      {"TRUE", "boolean", "true"},
      {"true", "number", R"("true")"},
      {"yes", "boolean", R"("yes")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(json::write(compute::echo_value(c.text, pack::input_type_of(c.type))), c.echo) << c.text;
}

// The echo holds parsed values with the trimmed unit. The unit of "n" is blanked because its kind
// is "1". Row "s", whose value is empty, is missing from the echo just as it is from the request.
TEST(EngineRequest, EchoKeepsTheTrimmedUnitOnlyWhenItWasSent) {
  const auto form = form_of({input_row("a", " 2.2 ", " k", "ohm"), input_row("n", "4", "kg", "1"),
                             input_row("s", "", "V", "V"), input_row("b", "TRUE", "", "1", "boolean")});
  EXPECT_EQ(json::write(compute::build_request(form).input_echo),
            R"({"a":{"value":2.2,"unit":"k"},"n":{"value":4,"unit":""},"b":{"value":true,"unit":""}})");
}

TEST(EngineRequest, ElapsedTimeNeverNegative) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(compute::elapsed_ms(start, start + std::chrono::microseconds(1500)), 1.5);
  EXPECT_EQ(compute::elapsed_ms(start, start + std::chrono::seconds(2) + std::chrono::milliseconds(250)), 2250.0);
  EXPECT_EQ(compute::elapsed_ms(start + std::chrono::seconds(1), start), 0.0);
}

// Only the engine's call is timed: the fake engine's pause shows in the answer.
std::string slow_engine(const pack::Pack&, std::string_view) {
  // The 30 ms pause sets the lower bound the test checks. The 5000 ms upper bound leaves room for
  // a slow machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return R"({"outcome":"INVALID_INPUT","message":"m"})";
}

TEST(RunRequest, TimesTheEngineCall) {
  const auto form = form_of({input_row("a", "1", "V", "V")});
  // The engine function is passed in. Its JSON answer is read back, so "INVALID_INPUT" becomes
  // engine::InvalidInput.
  const compute::RequestResult result = compute::run_request(data::MODELS[0], form, &slow_engine);
  EXPECT_EQ(result.answer.outcome, engine::InvalidInput);
  EXPECT_GE(result.answer.ms, 30.0);
  EXPECT_LT(result.answer.ms, 5000.0);
  EXPECT_EQ(result.request_text, R"({"key":"k","inputs":{"a":"1 V"},"target":null})");
}

// A solved request leaves its answer in the calling thread's cell, keyed by the cache key of the
// request sent. A later call that does not solve empties the cell.
TEST(RunRequest, SolvedAnswerStaysInTheThreadsCacheUntilTheNextCall) {
  std::optional<compute::CapabilityForm> form = compute::build_inputs("elx_zener_regulator");
  ASSERT_TRUE(form.has_value());
  const compute::RequestResult solved = compute::run_request(data::MODELS[0], *form);
  ASSERT_TRUE(solved.answer.solved()) << solved.answer.message;
  EXPECT_GT(solved.answer.ms, 0.0);
  const std::optional<engine::CachedAnswer>& cell = engine::last_answer_cell();
  ASSERT_TRUE(cell.has_value());
  // The key is computed from the request text that was actually sent, parsed back into JSON.
  EXPECT_EQ(cell->key(), engine::answer_cache_key(json::parse(solved.request_text).value()));

  form->rows[0].value = " ";  // Vin missing
  const compute::RequestResult missing = compute::run_request(data::MODELS[0], *form);
  EXPECT_EQ(missing.answer.outcome, engine::NeedsInput);
  // The earlier solved answer is not kept once a call ends without solving.
  EXPECT_FALSE(engine::last_answer_cell().has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
