// The capability search on the embedded model, as a user of the search box meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/search/index_cache.hpp"
#include "zelq/ask/search/search.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/unicode.hpp"

namespace {
namespace VELMOR_TEST_FILE {

std::vector<std::string> hit_keys(const std::string& result) {
  std::vector<std::string> keys;
  auto parsed = json::parse(result);
  EXPECT_TRUE(parsed.ok()) << result;
  if (!parsed.ok()) return keys;
  for (const json::Value& hit : parsed.value().as_array()) keys.push_back(hit.find("key")->as_string());
  return keys;
}

// Each hit as "<key> <score>", in order.
std::vector<std::string> key_scores(const std::string& result) {
  std::vector<std::string> out;
  auto parsed = json::parse(result);
  EXPECT_TRUE(parsed.ok()) << result;
  if (!parsed.ok()) return out;
  for (const json::Value& hit : parsed.value().as_array())
    out.push_back(hit.find("key")->as_string() + " " + hit.find("score")->as_number_text());
  return out;
}

TEST(ModelSearch, IndexHoldsEveryProcedureInModelOrder) {
  const pack::Pack& model = electronics_engineering::model();
  const auto index = ask::index(model);
  ASSERT_EQ(index->entries.size(), model.procedures.size());
  for (std::size_t i = 0; i < model.procedures.size(); ++i) {
    EXPECT_EQ(index->entries[i].key, model.procedures[i].key);
    EXPECT_EQ(index->entries[i].kind, ask::CapabilityType::Procedure);
  }
  EXPECT_EQ(ask::index(model).get(), index.get());
}

// Numbers are not words: a query with a digit that ranks nothing is looked for as text in
// the names.
TEST(ModelSearch, NumbersFoundInNames) {
  const pack::Pack& model = electronics_engineering::model();
  struct Case {
    const char* query;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"555", {"elx_555_astable 3.0", "elx_555_monostable 3.0"}},
      {"10-90", {"elx_rc_delay_rise_time 3.0"}},
      {"12 + 5", {}},
      {"   ", {}},
      {"the ", {}},  // no digit, although "the" lies in "Thermal ..."
      {"zz9", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(key_scores(ask::search(model, c.query, 60)), c.hits) << c.query;
  // Words rank hits, so the name text is not looked for: the monostable timer stays out.
  const std::vector<std::string> keys = hit_keys(ask::search(model, "555 astable", 60));
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), "elx_555_astable");
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "elx_555_monostable"), keys.end());
}

TEST(ModelSearch, WarmUpCall) {
  EXPECT_EQ(hit_keys(ask::search(electronics_engineering::model(), "energy", 1)).size(), 1u);
}

// Typing a capability's name a letter at a time lists it from the second letter on. The
// digits that begin a name such as "555 timer ..." are found as text in the names only
// while no word is found, so "555" lists it but "555 t" ("t" is a word of other names)
// may not; the count starts at the second letter.
TEST(ModelSearch, TypingANameFindsItsCapability) {
  const pack::Pack& model = electronics_engineering::model();
  for (const pack::Procedure& procedure : model.procedures) {
    const std::size_t length = uni::char_count(procedure.name);
    for (std::size_t typed = 1; typed <= length; ++typed) {
      const std::string prefix = procedure.name.substr(0, uni::byte_offset(procedure.name, typed));
      if (std::count_if(prefix.begin(), prefix.end(), ascii::is_letter) < 2)
        continue;
      const std::vector<std::string> keys = hit_keys(ask::search(model, prefix, 60));
      EXPECT_NE(std::find(keys.begin(), keys.end(), procedure.key), keys.end())
          << procedure.key << " not listed for \"" << prefix << "\"";
    }
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
