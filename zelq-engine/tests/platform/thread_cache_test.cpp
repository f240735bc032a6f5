#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "zelq/platform/thread_cache.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Integer keys that pick their set themselves: with 8 places in sets of 4, even keys
// share set 0 and odd keys set 1.
struct KeyIsHash {
  std::size_t operator()(int key) const { return static_cast<std::size_t>(key); }
};
using SmallCache = zelq::ThreadCache<int, int, 8, KeyIsHash>;
static_assert(SmallCache::ways == 4 && SmallCache::sets == 2);

TEST(ThreadCache, KeepsHitsAndGivesUpTheLeastRecentlyUsedOfASet) {
  enum class Op { Put, Find };
  struct Step {
    Op op;
    int key;
    int value;  // put: the value kept; find: the value expected, -1 for a miss
    const char* why;
  };
  constexpr Step steps[] = {
      {Op::Find, 0, -1, "an empty cache finds nothing"},
      {Op::Put, 0, 10, ""},
      {Op::Put, 2, 20, ""},
      {Op::Put, 4, 40, ""},
      {Op::Put, 6, 60, ""},
      {Op::Put, 1, 11, "the other set"},
      {Op::Find, 0, 10, "a hit; 2 is now the least recently used"},
      {Op::Put, 8, 80, "the even set is full: 2 gives way"},
      {Op::Find, 2, -1, "given up"},
      {Op::Find, 0, 10, "kept: it was used"},
      {Op::Find, 8, 80, "kept"},
      {Op::Find, 1, 11, "the other set gave up nothing"},
      {Op::Put, 4, 44, "an equal key: its value is replaced, nothing gives way"},
      {Op::Find, 4, 44, ""},
      {Op::Find, 6, 60, "still kept: replacing took no place"},
      {Op::Put, 10, 100, "0 is now the least recently used: finding 8, 4 and 6 used them later"},
      {Op::Find, 0, -1, "given up"},
      {Op::Find, 6, 60, ""},
      {Op::Find, 4, 44, ""},
      {Op::Find, 8, 80, ""},
      {Op::Find, 10, 100, ""},
  };
  SmallCache cache;
  for (const Step& step : steps) {
    if (step.op == Op::Put) {
      EXPECT_EQ(cache.put(step.key, step.value), step.value) << step.key;
      continue;
    }
    const int* found = cache.find(step.key);
    if (step.value < 0) {
      EXPECT_EQ(found, nullptr) << step.key << ": " << step.why;
    } else {
      ASSERT_NE(found, nullptr) << step.key << ": " << step.why;
      EXPECT_EQ(*found, step.value) << step.key << ": " << step.why;
    }
  }
  cache.clear();
  EXPECT_EQ(cache.find(0), nullptr);
  EXPECT_EQ(cache.find(1), nullptr);
}

TEST(ThreadCache, HoldsNoMoreThanItsCapacity) {
  // With the default hash the keys spread over the sets: of many keys put once each, at
  // most the capacity are kept, and the last one put always is.
  zelq::ThreadCache<int, int, 16> cache;
  constexpr int keys = 1000;
  for (int key = 0; key < keys; ++key) cache.put(key, key * 3);
  int kept = 0;
  for (int key = 0; key < keys; ++key) {
    if (const int* found = cache.find(key)) {
      EXPECT_EQ(*found, key * 3);
      ++kept;
    }
  }
  EXPECT_LE(kept, 16);
  EXPECT_GE(kept, 4);  // at least the last set filled
  ASSERT_NE(cache.find(keys - 1), nullptr);

  // A capacity below one set's ways is one set: every key fits until it is full.
  zelq::ThreadCache<int, int, 2> pair;
  pair.put(1, 1);
  pair.put(2, 2);
  EXPECT_NE(pair.find(1), nullptr);
  pair.put(3, 3);  // 2 is the least recently used
  EXPECT_EQ(pair.find(2), nullptr);
  EXPECT_NE(pair.find(1), nullptr);
  EXPECT_NE(pair.find(3), nullptr);
}

TEST(ThreadCache, FindsTextKeysByAnyTextWithoutMakingAKey) {
  zelq::ThreadCache<std::string, int, 4> cache;
  cache.put(std::string_view("ohm"), 1);
  const std::string written = "ohm";
  const char* literal = "ohm";
  ASSERT_NE(cache.find(std::string_view(written)), nullptr);
  ASSERT_NE(cache.find(written), nullptr);
  ASSERT_NE(cache.find(literal), nullptr);  // a literal is a text, not an address
  EXPECT_EQ(cache.find(std::string_view("kohm")), nullptr);
  EXPECT_EQ(cache.find(std::string_view("oh")), nullptr);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
