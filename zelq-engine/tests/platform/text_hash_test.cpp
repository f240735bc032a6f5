#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "zelq/platform/text_hash.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A cache picks a text's set from the low bits of its hash, so every byte must reach them:
// numbers as written that differ only late in the text spread over all the sets.
TEST(TextHash, LowBitsDependOnEveryByte) {
  for (const std::string_view lead : {"1.5e-", "250 ohm ", "f_H_octc_"}) {
    std::set<std::size_t> low_bits;
    for (int i = 0; i < 100; ++i) low_bits.insert(zelq::text_hash(std::string(lead) + std::to_string(i)) % 16);
    EXPECT_EQ(low_bits.size(), 16u) << lead;
  }
}

// Maps are searched with views into longer texts (a word of a question, a key inside a
// request): a view hashes as its own bytes alone, whatever follows it, at every length
// around the eight-byte words, so that the map finds its key and nothing longer.
TEST(TextHash, AViewHashesAsItsBytesAlone) {
  const std::string text = "resistance_of_the_load_seen_by_the_source";
  zelq::TextMap<std::size_t> lengths;
  for (std::size_t length = 0; length <= 17; ++length) lengths.emplace(text.substr(0, length), length);
  for (std::size_t length = 0; length <= 17; ++length) {
    const std::string_view view(text.data(), length);
    EXPECT_EQ(zelq::text_hash(view), zelq::text_hash(std::string(view))) << length;
    const auto found = lengths.find(view);
    ASSERT_NE(found, lengths.end()) << length;
    EXPECT_EQ(found->second, length);
  }
  EXPECT_FALSE(lengths.contains(std::string_view(text.data(), 18)));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
