// The model catalogue: its reading rules on small texts, the one-time fill of a slot,
// and the embedded text through data::model.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "velmor/data/model.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A catalogue root around the given capability records.
std::string catalogue_text(std::string_view caps, std::string_view more = "") {
  // The root gives id, dist, display and version, then the optional `more` text, then caps last,
  // so a caller's `more` must end with a comma. The two closing braces close caps and then the
  // root. For example, catalogue_text("") gives
  // {"id":"m","dist":"d","display":"M","version":"1","caps":{}}.
  return R"({"id":"m","dist":"d","display":"M","version":"1",)" + std::string(more) + R"("caps":{)" +
         std::string(caps) + "}}";
}

// A read counts as failed when id, display and caps are all empty, which is how these tests
// recognise the data returned for a defect.
bool is_empty(const data::ModelData& read) { return read.id.empty() && read.display.empty() && read.caps.empty(); }

TEST(ModelData, DefectsGiveTheEmptyData) {
  // Each case breaks one rule: an eq number of 256, -1, 1.5 or a string; an example value with one
  // element; a record that is an empty array or has no name; a duplicate key inside a record or an
  // output; conditions that are not an array; explain as an array; a root without display or caps;
  // a duplicated root key; a root array; text after the root; and text that is not JSON.
  const std::string cases[] = {
      catalogue_text(R"("k":{"name":"N","eq":[["x",256]]})"),
      catalogue_text(R"("k":{"name":"N","eq":[["x",-1]]})"),
      catalogue_text(R"("k":{"name":"N","eq":[["x",1.5]]})"),
      catalogue_text(R"("k":{"name":"N","eq":[["x","2"]]})"),
      catalogue_text(R"("k":{"name":"N","example":{"Vin":["20"]}})"),
      catalogue_text(R"("k":[])"),
      catalogue_text(R"("k":{"kind":"procedure"})"),
      catalogue_text(R"("k":{"name":"N","outputs":[{"symbol":"a","symbol":"b"}]})"),
      catalogue_text(R"("k":{"name":"N","name":"M"})"),
      catalogue_text(R"("k":{"name":"N","conditions":"c"})"),
      catalogue_text("", R"("explain":[],)"),
      R"({"id":"m","caps":{}})",
      R"({"id":"m","display":"M"})",
      R"({"id":"m","id":"m","display":"M","caps":{}})",
      R"(["m","d","M","1",{}])",
      catalogue_text("") + " x",
      "not json",
  };
  // Streaming the text names the failing case.
  for (const std::string& text : cases) EXPECT_TRUE(is_empty(data::read_model_data(text))) << text;
}

TEST(ModelData, ReadsRecordsWithTheirDefaults) {
  // Record a is an object, b is an array holding only a name, and c carries an unknown member. The
  // root members field, summary and topics are unknown or null, and the read accepts them without
  // failing.
  const data::ModelData read = data::read_model_data(catalogue_text(
      R"("a":{"name":"A","eq":[["x",2],["y",255]],"conditions":["c1","c2"],"cond_math":[null,["g",[]]],)"
      R"("outputs":[{"symbol":"v","meaning":"first"},{"symbol":"v","meaning":"second"}]},)"
      R"("b":["Only a name"],)"
      R"("c":{"name":"C","conditions":["c1"],"unknown":{"any":[1,2]}})",
      R"("field":3,"summary":null,"topics":{"x":[]},)"));
  ASSERT_EQ(read.caps.size(), 3u);
  EXPECT_EQ(read.id, "m");
  EXPECT_EQ(read.dist, "d");
  EXPECT_EQ(read.display, "M");
  EXPECT_EQ(read.version, "1");
  EXPECT_TRUE(read.explain.empty());

  const data::CapData& a = *data::find_capability(read, "a");
  // Each piece keeps its string and number; 255 is accepted here while 256 fails in the defect
  // test.
  EXPECT_EQ(a.eq, (std::vector<data::EqPiece>{{"x", 2}, {"y", 255}}));
  ASSERT_EQ(a.cond_math.size(), 2u);
  EXPECT_FALSE(a.cond_math[0].has_value());  // the first condition shows as text
  EXPECT_EQ(a.cond_math[1], json::parse(R"(["g",[]])").value());
  // Two outputs share the symbol v, and find_output returns the first one written.
  EXPECT_EQ(data::find_output(a, "v")->meaning, "first");
  EXPECT_EQ(data::find_output(a, "w"), nullptr);

  const data::CapData& b = *data::find_capability(read, "b");
  EXPECT_EQ(b.name, "Only a name");
  // A one-element array sets only the name; every other member keeps its empty default.
  EXPECT_TRUE(b.kind.empty() && b.eq.empty() && b.outputs.empty() && b.example.empty());
  EXPECT_FALSE(b.math.has_value() || b.target.has_value());

  const data::CapData& c = *data::find_capability(read, "c");
  EXPECT_EQ(c.conditions.size(), 1u);
  EXPECT_TRUE(c.cond_math.empty());  // every condition shows as text

  // Lookup uses the exact key, so "A" does not find "a", and an empty key finds nothing.
  EXPECT_EQ(data::find_capability(read, "A"), nullptr);
  EXPECT_EQ(data::find_capability(read, ""), nullptr);
}

// A record written as an array gives its members in declaration order, which is not the
// order in which the embedded text writes them.
TEST(ModelData, CapabilityAsAnArrayFollowsTheDeclarationOrder) {
  const data::ModelData read = data::read_model_data(catalogue_text(
      R"("k":["N","procedure","P",[["x",0]],["g",[]],["c"],[null],[["v","speed","m/s"]],"Q","t",{"a":["1",""]}])"));
  const data::CapData* k = data::find_capability(read, "k");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->name, "N");
  EXPECT_EQ(k->kind, "procedure");
  EXPECT_EQ(k->purpose, "P");
  EXPECT_EQ(k->eq, (std::vector<data::EqPiece>{{"x", 0}}));
  EXPECT_EQ(k->math, json::parse(R"(["g",[]])").value());
  EXPECT_EQ(k->conditions, (std::vector<json::Value>{json::Value("c")}));
  EXPECT_EQ(k->cond_math.size(), 1u);
  ASSERT_EQ(k->outputs.size(), 1u);
  EXPECT_EQ(k->outputs[0].meaning, "speed");
  EXPECT_EQ(k->outputs[0].unit, "m/s");
  EXPECT_EQ(k->question, "Q");
  EXPECT_EQ(k->target, "t");
  // A two-element example array becomes the pair, while a one-element array is a defect above.
  EXPECT_EQ(k->example.at("a"), (std::pair<std::string, std::string>{"1", ""}));
}

TEST(ModelData, LaterKeysReplaceEarlierOnes) {
  // Duplicate keys in caps and in explain are not defects: the second k replaces the first whole.
  // Its name wins, and its null short reads as absent rather than keeping "{out:y}".
  const data::ModelData read = data::read_model_data(
      catalogue_text(R"("k":{"name":"first"},"k":{"name":"second"})",
                     R"("explain":{"k":{"short":"{out:y}"},"k":{"standard":"s","short":null}},)"));
  EXPECT_EQ(data::find_capability(read, "k")->name, "second");
  const data::Explain* explain = data::find_explain(read, "k");
  ASSERT_NE(explain, nullptr);
  EXPECT_EQ(explain->standard, "s");
  EXPECT_FALSE(explain->short_.has_value());
}

TEST(ModelData, OptionalRootMembersDefaultToEmpty) {
  // Root member order does not matter, and dist and version may be left out.
  const data::ModelData read = data::read_model_data(R"({"display":"M","caps":{},"id":"m"})");
  EXPECT_EQ(read.id, "m");
  EXPECT_EQ(read.version, "");
  EXPECT_EQ(read.dist, "");
}

TEST(ModelData, ConcurrentFirstCallsReadOnce) {
  data::ModelSlot slot;
  std::atomic<int> reads{0};
  const std::string text = catalogue_text(R"("k":{"name":"N"})");
  // The source counts its calls and sleeps, so the other threads reach fill_slot while the first
  // read is still running.
  auto source = [&]() -> std::string_view {
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the others arrive meanwhile
    return text;
  };
  constexpr int thread_count = 8;
  // The barrier releases all eight threads together so they race for the first fill.
  std::barrier start(thread_count);
  std::vector<const data::ModelData*> seen(thread_count);
  std::vector<std::thread> threads;
  for (int i = 0; i < thread_count; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &data::fill_slot(slot, source);
    });
  for (std::thread& thread : threads) thread.join();
  // One read and one shared address show that every caller waited for the same filled ModelData
  // instead of reading again.
  EXPECT_EQ(reads.load(), 1);
  for (const data::ModelData* data : seen) {
    EXPECT_EQ(data, seen[0]);
    EXPECT_EQ(data->caps.size(), 1u);
  }
}

TEST(ModelDataText, OneRecordPerProcedure) {
  const data::ModelData& read = data::model(0);
  // model(0) returns the same object on each call, so the embedded text is read once.
  EXPECT_EQ(&read, &data::model(0));
  EXPECT_EQ(read.id, "electronics_engineering");
  EXPECT_EQ(read.dist, "electronics-engineering-velmor");
  EXPECT_EQ(read.version, "1.0.0");
  EXPECT_TRUE(read.explain.empty());

  std::set<std::string> procedures, records;
  for (const pack::Procedure& procedure : electronics_engineering::model().procedures) procedures.insert(procedure.key);
  for (const auto& [key, record] : read.caps) records.insert(key);
  // Comparing the two sets catches both a procedure without a record and a record without a
  // procedure.
  EXPECT_EQ(records, procedures);

  const data::CapData* zener = data::find_capability(read, "elx_zener_regulator");
  ASSERT_NE(zener, nullptr);
  ASSERT_EQ(zener->outputs.size(), 5u);
  EXPECT_EQ(zener->outputs[0].symbol, "Vout");
  EXPECT_EQ(zener->outputs[0].meaning, "load voltage");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
