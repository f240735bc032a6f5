// The procedure frame: the domain static, the dispatch table, the dispatcher's failures
// and the wrapper's outcomes with their diagnostic lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "electronics_engineering/procedures/body.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/work.hpp"
#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;
using procedures::Entry;
using procedures::InputSpec;


// ---------------------------------------------------------------------------------
// Domain static

TEST(DomainStatic, IsBuiltOnceWithTheDispatcherInstalled) {
  std::vector<const pack::Pack*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &electronics_engineering::model(); });
  for (std::thread& thread : threads) thread.join();
  electronics_engineering::force_model();
  const pack::Pack& domain = electronics_engineering::model();
  for (const pack::Pack* each : seen) EXPECT_EQ(each, &domain);
  EXPECT_EQ(domain.model, electronics_engineering::model_id());
  ASSERT_TRUE(domain.dispatch);

  const py::ArgMap args = {{"Vin", Flt(20.0)},
                           {"Rs", Flt(220.0)},
                           {"Vz", Flt(10.0)},
                           {"RL", Flt(1000.0)}};
  pack::ProcOutcome out;
  domain.dispatch(out, "elx_zener_regulator", args);
  EXPECT_TRUE(out.is_solved());
}

// ---------------------------------------------------------------------------------
// Dispatch table

// Every entry of the topic tables.
std::vector<const Entry*> all_entries() {
  std::vector<const Entry*> entries;
  for (const procedures::TopicTable topic : procedures::dispatch_topics())
    for (const Entry& entry : topic()) entries.push_back(&entry);
  return entries;
}

TEST(DispatchTable, HoldsEveryCapabilityWithItsInputs) {
  const std::vector<const Entry*> table = all_entries();
  EXPECT_EQ(table.size(), 92u);
  std::set<std::string_view> keys;
  std::size_t inputs = 0;
  std::map<std::string, std::string> optional;
  for (const Entry* entry : table) {
    EXPECT_TRUE(keys.insert(entry->key).second) << entry->key;
    EXPECT_GE(entry->key.size(), 12u) << entry->key;
    EXPECT_LE(entry->key.size(), 37u) << entry->key;
    inputs += entry->input_count;
    for (const InputSpec& input : entry->inputs())
      if (!input.required())
        optional[std::string(entry->key) + " " + std::string(input.name)] = describe(input.default_value());
  }
  EXPECT_EQ(inputs, 402u);
  const std::map<std::string, std::string> expected = {
      {"elx_zener_regulator rz", "0.0"},
      {"elx_opamp_integrator V0", "0.0"},
      {"elx_adjustable_regulator_output Iadj", "0.0"},
      {"elx_bjt_collector_feedback_bias RE", "0.0"},
      {"elx_mosfet_drain_current lam", "0.0"},
      {"elx_adc_quantization_snr OSR", "1.0"},
      {"elx_adc_quantization_snr A_frac", "1.0"},
      {"elx_led_series_resistor n", "1"},  // the integer 1
  };
  EXPECT_EQ(optional, expected);
}

// The inputs of an entry as the model data lists them: "name" for a required input,
// "name?" for an optional one, in order.
std::string inputs_text(std::span<const InputSpec> inputs) {
  std::string text;
  for (const InputSpec& input : inputs) text += std::string(input.name) + (input.required() ? " " : "? ");
  return text;
}
std::string inputs_text(const std::vector<pack::ProcInput>& inputs) {
  std::string text;
  for (const pack::ProcInput& input : inputs) text += input.symbol + (input.required ? " " : "? ");
  return text;
}

// Every capability of the model data has an entry whose inputs are the record's, named
// in the same order and equally required; every built entry has a record. The body takes
// its arguments in the entry's order, so a swapped pair of names here would swap inputs.
TEST(DispatchTable, AgreesWithTheModelData) {
  const pack::Pack& domain = electronics_engineering::model();
  for (const pack::Procedure& procedure : domain.procedures) {
    const Entry* entry = procedures::find_entry(procedure.key);
    ASSERT_NE(entry, nullptr) << procedure.key;
    EXPECT_EQ(inputs_text(entry->inputs()), inputs_text(procedure.inputs)) << procedure.key;
  }
  for (const Entry* entry : all_entries()) {
    const auto record = std::find_if(domain.procedures.begin(), domain.procedures.end(),
                                     [&](const pack::Procedure& procedure) { return procedure.key == entry->key; });
    EXPECT_TRUE(record != domain.procedures.end() || !entry->built()) << entry->key << " has no model data";
  }
}

TEST(Dispatch, FailsWithoutRunningABody) {
  const py::ArgMap zener = {{"Vin", Flt(20.0)},
                            {"Rs", Flt(220.0)},
                            {"Vz", Flt(10.0)},
                            {"RL", Flt(1000.0)}};
  py::ArgMap without_first = zener;
  without_first.erase("Vin");
  py::ArgMap without_last = zener;
  without_last.erase("RL");
  struct Case {
    std::string_view key;
    const py::ArgMap& args;
  };
  const Case cases[] = {
      {"elx_zener_regulator_x", zener},
      {"ELX_ZENER_REGULATOR", zener},
      {"elx_zener_regulator ", zener},
      {"", zener},
      {"elx_", zener},
      {"elx_zener_regulator", without_first},
      {"elx_zener_regulator", without_last},
      {"elx_bjt_cascode", zener},  // not built yet
  };
  for (const Case& c : cases) {
    pack::ProcOutcome out;
    out.set_refused("stale");
    procedures::dispatch(out, c.key, c.args);
    EXPECT_TRUE(out.is_failed()) << c.key;
  }
}

// The check's second evaluation shares the first one's values only when no body can
// change them in place: a container is read again.
TEST(Dispatch, SharesOnlyValuesNothingCanChange) {
  const py::PyValue unchanging[] = {Flt(1.5), Int(2), py::from_bigint(mpz_class(1) << 80), Bool(true), Str("bridge"),
                                    None()};
  EXPECT_TRUE(procedures::unchanging_arguments(unchanging));
  EXPECT_TRUE(procedures::unchanging_arguments({}));
  for (const py::PyValue& container : {List({Flt(1.0)}), Tuple({List({})}), py::new_dict({})}) {
    const py::PyValue mixed[] = {Flt(1.5), container};
    EXPECT_FALSE(procedures::unchanging_arguments(mixed)) << container.type_name();
  }
}

TEST(Dispatch, IgnoresArgumentsTheCapabilityDoesNotTake) {
  py::ArgMap args = {{"Vin", Flt(20.0)},
                     {"Rs", Flt(220.0)},
                     {"Vz", Flt(10.0)},
                     {"RL", Flt(1000.0)}};
  pack::ProcOutcome plain;
  procedures::dispatch(plain, "elx_zener_regulator", args);
  args.emplace("extra", Str("ignored"));
  pack::ProcOutcome with_extra;
  procedures::dispatch(with_extra, "elx_zener_regulator", args);
  ASSERT_TRUE(plain.is_solved());
  EXPECT_EQ(with_extra, plain);
}

// ---------------------------------------------------------------------------------
// Wrapper

// A test body over one required input x and one optional input k (default 0.0): its
// behaviour on the first and the second call of a wrapped call is chosen per case.
enum class Act { Echo, Value, ZeroDivision, KeyVin, List, Shifted, ExtraKey, WorkLimit, NotADict, NumberKey };

thread_local Act first_act;
thread_local Act second_act;
thread_local int calls;

py::Result<py::PyValue> scripted(std::span<py::PyValue> args) {
  const Act act = calls++ == 0 ? first_act : second_act;
  const py::PyValue& x = args[0];
  switch (act) {
    case Act::Echo: return py::new_dict({{Str("y"), x}, {Str("k"), args[1]}});
    case Act::Value: return py::PyError::value("x must be small");
    case Act::ZeroDivision: return py::PyError::zero_division();
    case Act::KeyVin: return py::PyError::key("'Vin'");
    case Act::List: return List({x});
    case Act::Shifted: return py::new_dict({{Str("y"), py::add(x, x).value()}, {Str("k"), args[1]}});
    case Act::ExtraKey: return py::new_dict({{Str("y"), x}, {Str("z"), x}});
    case Act::WorkLimit: return py::PyError::unsupported("work limit");
    case Act::NotADict: return List({List({Str("y"), x})});
    case Act::NumberKey: return py::new_dict({{Flt(1.0), x}});
  }
  return py::PyValue();
}

constexpr Entry scripted_entry =
    procedures::entry("test_scripted", {"x", procedures::optional_float("k", 0.0)}, &scripted);

// Runs one wrapped call as the dispatcher would: the first evaluation, then the wrapper.
pack::ProcOutcome run_wrapped(Act first, Act second, const py::ArgMap& args) {
  first_act = first;
  second_act = second;
  calls = 0;
  std::vector<py::PyValue> values = {Flt(1.0), Flt(0.0)};
  pack::ProcOutcome out;
  procedures::wrap(out, scripted(values), args, scripted_entry);
  return out;
}

class Wrapper : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ZELQ_DEBUG", "", 1); }  // set, even empty, is on
  void TearDown() override { unsetenv("ZELQ_DEBUG"); }
};

TEST_F(Wrapper, TurnsResultsIntoOutcomesWithDiagnostics) {
  const py::ArgMap args = {{"x", Flt(1.0)}};
  struct Case {
    Act first;
    Act second;
    const py::ArgMap& args;
    std::string outcome;
    const char* lines;
  };
  const Case cases[] = {
      {Act::Echo, Act::Echo, args, "y=1.0 k=0.0", ""},
      {Act::Value, Act::Echo, args, refused("x must be small"), ""},
      {Act::ZeroDivision, Act::Echo, args, "failed", "internal error: ZeroDivision\n"},
      {Act::KeyVin, Act::Echo, args, "failed", "internal error: Key(\"'Vin'\")\n"},
      {Act::List, Act::Echo, args, "failed", ""},
      // The second evaluation: a Value error there is no refusal.
      {Act::Echo, Act::Value, args, "y=1.0 k=0.0 residual inf", "check failed: residual inf\n"},
      {Act::Echo, Act::WorkLimit, args, "y=1.0 k=0.0 residual NaN",
       "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n"},
      {Act::Echo, Act::Shifted, args, "y=1.0 k=0.0 residual 0.5", "check failed: residual 0.5\n"},
      {Act::Echo, Act::ExtraKey, args, "y=1.0 k=0.0 residual inf", "check failed: residual inf\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const pack::ProcOutcome out = run_wrapped(c.first, c.second, c.args);
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome_text(out), c.outcome) << static_cast<int>(c.first) << "/" << static_cast<int>(c.second);
    EXPECT_EQ(lines, c.lines) << static_cast<int>(c.first) << "/" << static_cast<int>(c.second);
  }
}

// The dispatcher calls the wrapper only with every required input at hand, and every body
// gives a Dict keyed by texts: anything else is a defect that stops the thread.
TEST_F(Wrapper, StopsTheThreadOnShapesTheDispatcherNeverGives) {
  const py::ArgMap args = {{"x", Flt(1.0)}};
  const py::ArgMap without_x = {};
  struct Case {
    Act second;
    const py::ArgMap& args;
  };
  const Case cases[] = {
      {Act::NotADict, args},
      {Act::NumberKey, args},
      {Act::Echo, without_x},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(run_wrapped(Act::Echo, c.second, c.args), zelq::ProgrammingError) << static_cast<int>(c.second);
  }
}

TEST_F(Wrapper, WritesNothingWithoutTheDebugVariable) {
  unsetenv("ZELQ_DEBUG");
  const py::ArgMap args = {{"x", Flt(1.0)}};
  testing::internal::CaptureStderr();
  const pack::ProcOutcome failed = run_wrapped(Act::ZeroDivision, Act::Echo, args);
  const pack::ProcOutcome unchecked = run_wrapped(Act::Echo, Act::WorkLimit, args);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(failed.is_failed());
  EXPECT_TRUE(std::isnan(unchecked.solved().residual));
}

// A body written with the helper layer, cut short by the thread's work limit on its
// second evaluation: the outputs of the first stand, the residual is NaN.
procedures::body::V twice(procedures::body::V x) {
  using namespace procedures::body;
  return dict({{"y", x + x}});
}

TEST_F(Wrapper, WorkLimitReachedInTheCheck) {
  constexpr Entry entry = procedures::body::procedure<&twice>("test_twice", {"x"});
  const py::ArgMap args = {{"x", Flt(1.5)}};
  const std::uint64_t saved = py::work_limit;
  py::work_limit = py::work_counter + 1;  // room for the first evaluation's one addition
  std::vector<py::PyValue> values = {Flt(1.5)};
  pack::ProcOutcome out;
  testing::internal::CaptureStderr();
  procedures::wrap(out, entry.body(values), args, entry);
  const std::string lines = testing::internal::GetCapturedStderr();
  const bool hit = py::work_limit_hit;
  py::work_limit = saved;
  py::work_limit_hit = false;
  EXPECT_EQ(outcome_text(out), "y=3.0 residual NaN");
  EXPECT_EQ(lines, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
  EXPECT_TRUE(hit);
}

TEST_F(Wrapper, SolvedOutputsKeepTextsAndInfinities) {
  const py::PyValue result = py::new_dict({{Str("type"), Str("n-type")}, {Str("big"), Flt(infinity)}});
  const py::ArgMap args = {{"x", Flt(1.0)}};
  calls = 1;  // the wrapper's call of the test body is its second
  second_act = Act::Echo;
  pack::ProcOutcome out;
  testing::internal::CaptureStderr();
  procedures::wrap(out, result, args, scripted_entry);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "check failed: residual inf\n");
  // The re-evaluation gives other keys: residual +infinity; the outputs are the first result's.
  EXPECT_EQ(outcome_text(out), "type=\"n-type\" big=null residual inf");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
