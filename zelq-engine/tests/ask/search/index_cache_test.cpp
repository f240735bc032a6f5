/*
 * Tests the SipHash code and the index cache built on it. siphash and SipHasher are checked
 * against fixed vectors and against each other when input arrives in pieces. model_fingerprint is
 * checked for which pack fields change it. IndexCache is checked to reuse a built index per pack
 * address and fingerprint, drop its oldest entry past capacity, and store nothing once marked
 * failed. ask::index is checked to share one index across calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/search/index_cache.hpp"
#include "zelq/ask/search/siphash.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask_test::input;
using ask_test::pack_of;
using ask_test::procedure;

// Byte i has value i, and the char conversion wraps past 255.
std::string counting_bytes(std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += static_cast<char>(i);
  return out;
}

// The arguments are compression rounds, finalization rounds, the two key words and the message.
// The key words are the little-endian loads of bytes 00..0f.
TEST(AskSipHash, PublishedSipHash24Vectors) {
  // Key 00 01 .. 0f, message 00 01 .. (length - 1).
  const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  struct Case {
    std::size_t length;
    std::uint64_t hash;
  };
  // The lengths 0, 1, 2, 7, 8, 15, 16 and 63 cover the empty message, partial blocks, exact 8-byte
  // blocks and a multi-block tail.
  const Case cases[] = {
      {0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL}, {2, 0x0d6c8009d9a94f5aULL},
      {7, 0xab0200f58b01d137ULL}, {8, 0x93f5f5799a932462ULL}, {15, 0xa129ca6149be45e5ULL},
      {16, 0x3f2acc7f57c29bdbULL}, {63, 0x958a324ceb064572ULL},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::siphash(2, 4, k0, k1, counting_bytes(c.length)), c.hash) << c.length;
}

TEST(AskSipHash, SipHash13WithZeroKey) {
  struct Case {
    std::string message;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"a", 0x407448d2b89b1813ULL},
      {"abc", 0xc03bc3a0042630f2ULL},
      {counting_bytes(1), 0x68a914128e01e473ULL},
      {counting_bytes(8), 0xead411e67ebe2eeaULL},
      {counting_bytes(15), 0xf30eb725bb91c9eaULL},
      {counting_bytes(63), 0x385d3e39e5f37359ULL},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::siphash(1, 3, 0, 0, c.message), c.hash) << c.message.size();
}

// Each cut falls at a different offset within an 8-byte block, with one byte written through
// write_byte. The streamed result must match the one-shot hash wherever the pieces end.
TEST(AskSipHash, WritingInPiecesHashesTheWholeStream) {
  const std::string message = counting_bytes(63);
  for (std::size_t cut : {1u, 3u, 8u, 13u, 40u}) {
    ask::SipHasher hasher(2, 4, 1, 2);
    hasher.write(std::string_view(message).substr(0, cut));
    hasher.write_byte(static_cast<std::uint8_t>(message[cut]));
    hasher.write(std::string_view(message).substr(cut + 1));
    EXPECT_EQ(hasher.finish(), ask::siphash(2, 4, 1, 2, message)) << cut;
  }
  // The two-argument constructor must use a zero key, since the result is compared with siphash(1,
  // 3, 0, 0, ...).
  ask::SipHasher words(1, 3);
  // A little-endian word writes its bytes lowest first, so 0x0706050403020100 equals bytes 00..07.
  words.write_u64_le(0x0706050403020100ULL);
  EXPECT_EQ(words.finish(), ask::siphash(1, 3, 0, 0, counting_bytes(8)));
}

TEST(AskIndexCache, FingerprintStream) {
  // Model "elx", version "v1", three forms, one relation "rel_a", one procedure "k" named
  // "Gain" with one template and two inputs.
  pack::Pack pack = pack_of({procedure("k", "Gain")}, "elx");
  pack.version = "v1";
  pack.forms = {json::Value(), json::Value(), json::Value()};
  pack.relations.resize(1);
  pack.relations[0].key = "rel_a";
  pack.procedures[0].templates = {"t"};
  pack.procedures[0].inputs = {input("a", ""), input("b", "")};
  // Pins the exact value, so any change to what the fingerprint reads or in what order shows up
  // here.
  EXPECT_EQ(ask::model_fingerprint(pack), 0x3f5918972711281fULL);
}

TEST(AskIndexCache, FingerprintReadsKeysNamesAndCounts) {
  pack::Procedure base = procedure("tst_k", "Name", "method");
  base.inputs = {input("x", "voltage")};
  base.inputs[0].meaning = "meaning";
  base.templates = {"template"};
  const std::uint64_t reference = ask::model_fingerprint(pack_of({base}, "fp"));
  struct Case {
    const char* change;
    std::function<void(pack::Pack&)> apply;
    bool same;
  };
  // Only keys, names, version, model id and the counts of forms, relations, templates and inputs
  // move the fingerprint. Meanings, methods, questions and template texts do not.
  const Case cases[] = {
      {"meaning", [](pack::Pack& p) { p.procedures[0].inputs[0].meaning = "other"; }, true},
      {"method", [](pack::Pack& p) { p.procedures[0].method = "other"; }, true},
      {"question", [](pack::Pack& p) { p.procedures[0].questions = {"q"}; }, true},
      {"template text", [](pack::Pack& p) { p.procedures[0].templates = {"other"}; }, true},
      {"name", [](pack::Pack& p) { p.procedures[0].name = "Other"; }, false},
      {"key", [](pack::Pack& p) { p.procedures[0].key = "tst_j"; }, false},
      {"form count", [](pack::Pack& p) { p.forms.push_back(json::Value()); }, false},
      {"template count", [](pack::Pack& p) { p.procedures[0].templates.push_back("t"); }, false},
      {"input count", [](pack::Pack& p) { p.procedures[0].inputs.push_back(input("y", "")); }, false},
      {"version", [](pack::Pack& p) { p.version = "2"; }, false},
      {"model id", [](pack::Pack& p) { p.model = "fq"; }, false},
      {"relation", [](pack::Pack& p) { p.relations.resize(1); }, false},
      // The separators keep texts apart: "Name" + "" differs from "Nam" + "e".
      {"split", [](pack::Pack& p) {
         // Without a separator, key "tst_kName" with an empty name would feed the same bytes as
         // key "tst_k" with name "Name".
         p.procedures[0].key = "tst_kName";
         p.procedures[0].name = "";
       }, false},
  };
  for (const Case& c : cases) {
    pack::Pack changed = pack_of({base}, "fp");
    c.apply(changed);
    // Each case starts from a fresh pack, so only its own change is measured.
    EXPECT_EQ(ask::model_fingerprint(changed) == reference, c.same) << c.change;
  }
}

TEST(AskIndexCache, OneBuildPerPack) {
  ask::IndexCache cache;
  const pack::Pack pack = pack_of({procedure("tst_gain", "Gain")}, "one");
  // get hands back a shared pointer, and a repeated get of the same pack returns the stored index
  // without a second build.
  auto first = cache.get(pack);
  auto second = cache.get(pack);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(cache.builds(), 1u);
  ASSERT_EQ(first->entries.size(), 1u);
  EXPECT_EQ(first->entries[0].key, "tst_gain");

  // Equal fingerprints at another address: an entry of its own.
  const pack::Pack twin = pack;
  EXPECT_NE(cache.get(twin).get(), first.get());
  EXPECT_EQ(cache.size(), 2u);
}

TEST(AskIndexCache, ChangedPackAtTheSameAddressIsIndexedAnew) {
  ask::IndexCache cache;
  pack::Pack pack = pack_of({procedure("tst_gain", "Gain")}, "changing");
  auto before = cache.get(pack);
  // Renaming moves the fingerprint, so the same address misses and a new index is built. The index
  // already handed out keeps the old name.
  pack.procedures[0].name = "Loss";
  auto after = cache.get(pack);
  EXPECT_NE(before.get(), after.get());
  EXPECT_EQ(after->entries[0].name, "Loss");
  EXPECT_EQ(before->entries[0].name, "Gain");
}

TEST(AskIndexCache, OldestEntryDroppedPastCapacity) {
  ask::IndexCache cache;
  // push_back on a deque never moves existing elements, so each pack keeps the address the cache
  // keyed it by.
  std::deque<pack::Pack> packs;  // a deque keeps every pack at its address
  for (std::size_t i = 0; i <= ask::IndexCache::capacity; ++i)
    packs.push_back(pack_of({procedure("tst_" + std::to_string(i), "P")}, "many"));
  auto oldest = cache.get(packs[0]);
  // Storing capacity + 1 packs forces one eviction, which must hit packs[0].
  for (std::size_t i = 1; i < packs.size(); ++i) cache.get(packs[i]);
  EXPECT_EQ(cache.size(), ask::IndexCache::capacity);
  EXPECT_EQ(cache.builds(), ask::IndexCache::capacity + 1);
  // The caller's reference outlives the entry.
  ASSERT_EQ(oldest->entries.size(), 1u);
  EXPECT_EQ(oldest->entries[0].key, "tst_0");
  // The second oldest is still stored, the oldest is built again.
  cache.get(packs[1]);
  EXPECT_EQ(cache.builds(), ask::IndexCache::capacity + 1);
  EXPECT_NE(cache.get(packs[0]).get(), oldest.get());
  EXPECT_EQ(cache.builds(), ask::IndexCache::capacity + 2);
}

TEST(AskIndexCache, FailedCacheBuildsEveryTimeAndStoresNothing) {
  ask::IndexCache cache;
  const pack::Pack pack = pack_of({procedure("tst_gain", "Gain")}, "failed");
  // Once marked failed, get still builds and returns a full index but never stores it. Each call
  // therefore pays a build and yields a distinct object.
  cache.mark_failed();
  EXPECT_TRUE(cache.failed());
  auto first = cache.get(pack);
  auto second = cache.get(pack);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(cache.builds(), 2u);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(first->entries[0].key, "tst_gain");
}

TEST(AskIndexCache, ProcessWideCacheSharesTheIndex) {
  const pack::Pack pack = pack_of({procedure("tst_shared", "Shared")}, "process");
  EXPECT_EQ(ask::index(pack).get(), ask::index(pack).get());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
