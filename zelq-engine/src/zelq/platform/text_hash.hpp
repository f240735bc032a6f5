#pragma once
// The hash of a text's bytes, and the maps and sets keyed by a std::string that any text
// finds (a std::string_view, a literal) without a std::string made of it.
//
//   zelq::TextMap<Kind> kinds;
//   const auto found = kinds.find(std::string_view(name));

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zelq {

// A hash of a text's bytes for the short texts that are looked up on every request
// (names, units, numbers as written): eight bytes at a time, each word mixed in by a
// multiplication, the last few bytes as one word; inline and cheaper than the standard
// library's for such texts. Its low bits depend on every byte.
inline std::size_t text_hash(std::string_view text) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
  const char* const bytes = text.data();
  std::uint64_t hash = (text.size() + 1) * multiplier;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 32;
  }
  std::uint64_t tail = 0;
  for (unsigned shift = 0; i < text.size(); ++i, shift += 8)
    tail |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << shift;
  hash = (hash ^ tail) * multiplier;
  // A product's low bits depend only on its factors' low bits: the high half is folded
  // down once more, so that every byte of the tail reaches the low bits too.
  hash ^= hash >> 32;
  hash *= multiplier;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// The hash of a map or set keyed by text. Not declared noexcept: the standard library
// then keeps each key's hash beside it, so that walking a bucket compares hashes instead
// of hashing every key it passes, and growing the table hashes no key again.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return text_hash(text); }
};

// A map by text and a set of texts, compared byte for byte. Their keys come out in the
// order of their hashes, which is no order that a result may depend on.
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

}  // namespace zelq
