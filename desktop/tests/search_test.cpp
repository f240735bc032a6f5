// The desktop's capability search over a fake engine: the one-entry cache, the reading
// of the engine's hits, the order and the cut to the limit.

#include "velmor/search/search.hpp"

#include <gtest/gtest.h>

#include "support/fake_engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using fake_engine::keys_of;
using fake_engine::state;

// find defaults to a limit of 60 and shares the fixture's cache across calls within one test.
struct SearchTest : testing::Test {
  search::SearchCache cache;
  void SetUp() override { fake_engine::reset(); }
  std::vector<search::CapabilityHit> find(std::string_view query, std::size_t limit = 60) {
    return search::search(query, limit, fake_engine::engine, cache);
  }
};

using Calls = std::vector<std::pair<std::string, std::size_t>>;

// Leading blanks are dropped from both the cache key and the query sent, while trailing ones are
// kept. A query of blanks reaches no engine search at all.
TEST_F(SearchTest, CacheKeysOnTheQueryWithoutLeadingWhiteSpaceAndOnTheLimit) {
  const struct {
    std::vector<std::pair<std::string, std::size_t>> asked;
    Calls calls;
  } cases[] = {
      {{{"\u3000zener", 60}, {"zener", 60}}, {{"zener", 60}}},
      {{{"zener", 60}, {"zener\u00a0", 60}}, {{"zener", 60}, {"zener\u00a0", 60}}},
      // The second limit replaces the entry, so the first one searches again.
      {{{"zener", 60}, {"zener", 6}, {"zener", 60}}, {{"zener", 60}, {"zener", 6}, {"zener", 60}}},
      {{{"   ", 60}, {"\t\u2028", 60}}, {}},
  };
  for (const auto& c : cases) {
    // SetUp is called by hand because several cases run inside one test, and each case also gets a
    // fresh cache, so the recorded searches belong to that case alone.
    SetUp();
    search::SearchCache fresh;
    for (const auto& [query, limit] : c.asked) search::search(query, limit, fake_engine::engine, fresh);
    EXPECT_EQ(state.searches, c.calls) << c.asked[0].first;
  }
}

TEST_F(SearchTest, ReplyThatIsNotAnArrayGivesNoHitsAndIsCached) {
  // A reply that is not a JSON array, empty text included, gives no hits. That empty result is
  // still cached, so the second identical search makes no engine call.
  for (std::string reply : {"oops", R"({"key":"a"})", ""}) {
    SetUp();
    search::SearchCache fresh;
    state.search_reply = reply;
    EXPECT_TRUE(search::search("zener", 60, fake_engine::engine, fresh).empty());
    EXPECT_TRUE(search::search("zener", 60, fake_engine::engine, fresh).empty());
    EXPECT_EQ(state.searches.size(), 1u) << reply;
  }
}

TEST_F(SearchTest, HitsReadOrderedAndCut) {
  state.search_reply = R"([
    {"key":"b","name":"B","score":0.1000000001},
    {"name":"no key","score":9},
    {"key":5,"name":"numeric key","score":9},
    {"key":"c","name":"C","score":null},
    {"key":"a","name":"A","score":0.1},
    {"key":"d","name":"D","score":"7"},
    {"key":"e","name":"E","score":1e39},
    {"key":"f","name":"F","score":0.5}
  ])";
  // Entries without a string key are dropped, so two of the eight never appear.
  const auto hits = find("query");
  // b and a are equal as floats, so the key decides; a text or null score counts as 0;
  // 1e39 is beyond the float range and ranks first.
  EXPECT_EQ(keys_of(hits), (std::vector<std::string>{"e", "f", "a", "b", "c", "d"}));
  EXPECT_EQ(hits[0].score, std::numeric_limits<float>::infinity());
  EXPECT_EQ(hits[2].score, 0.1f);
  EXPECT_EQ(hits[4].score, 0.0f);

  // The limit cuts the list after ordering, and a limit of 0 gives no hits.
  EXPECT_EQ(keys_of(find("query", 2)), (std::vector<std::string>{"e", "f"}));
  EXPECT_TRUE(find("query", 0).empty());
}

TEST_F(SearchTest, TitleAndTopicFromTheCatalogueElseFromTheEngine) {
  state.search_reply = R"([
    {"key":"elx_zener_regulator","name":"engine name","topic":"engine topic","score":2},
    {"key":"unlisted_b","name":"Engine title","topic":"Engine topic","score":1},
    {"key":"unlisted_a","name":"","topic":"Engine topic","score":1},
    {"key":"unlisted_c","name":3,"topic":[],"score":1}
  ])";
  // Equal scores are ordered by key, so unlisted_a precedes unlisted_b. A catalogued key takes its
  // title, topic and model name from the catalogue, while other keys use the engine's fields. The
  // key stands in as title when name is empty or not a string, and the topic is empty when the
  // engine's topic is not a string.
  const auto hits = find("query");
  ASSERT_EQ(hits.size(), 4u);
  const struct {
    std::string key, title, topic;
  } expected[] = {
      {"elx_zener_regulator", "Zener shunt regulator: load voltage and currents", "Diodes"},
      {"unlisted_a", "unlisted_a", "Engine topic"},
      {"unlisted_b", "Engine title", "Engine topic"},
      {"unlisted_c", "unlisted_c", ""},
  };
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].key, expected[i].key);
    EXPECT_EQ(hits[i].title, expected[i].title);
    EXPECT_EQ(hits[i].topic, expected[i].topic);
    EXPECT_EQ(hits[i].model_name, "Electronics Engineering");
    EXPECT_EQ(hits[i].model_id, "electronics_engineering");
  }
}

TEST(MakeHit, ModelNotInTheCatalogueKeepsItsId) {
  // For a model id the catalogue does not know, the id itself becomes model_name, and the given
  // name and topic are kept.
  const search::CapabilityHit hit = search::make_hit("other_model", "k", "Name", "Topic", 1.5f);
  EXPECT_EQ(hit.title, "Name");
  EXPECT_EQ(hit.topic, "Topic");
  EXPECT_EQ(hit.model_name, "other_model");
  EXPECT_EQ(hit.score, 1.5f);
}

TEST(Search, EngineSearchOfTheInstalledModel) {
  // The overload without an engine searches the installed model. Its hits must stay within the
  // limit, be ordered by falling score and include the zener capability under Diodes.
  const auto hits = search::search("zener regulator", 6);
  ASSERT_FALSE(hits.empty());
  EXPECT_LE(hits.size(), 6u);
  EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.score > b.score; }));
  const auto zener =
      std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.key == "elx_zener_regulator"; });
  ASSERT_NE(zener, hits.end());
  EXPECT_EQ(zener->topic, "Diodes");
  EXPECT_GT(zener->score, 0.0f);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
