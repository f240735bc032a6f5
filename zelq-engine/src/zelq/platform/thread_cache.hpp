#pragma once
// A small cache of fixed capacity, kept by one thread: declared thread_local where it is
// used, it needs no lock, and whatever it holds never reaches another thread.
//
//   thread_local zelq::ThreadCache<std::string, ParsedUnit, 16> units;
//   if (const ParsedUnit* kept = units.find(text)) return *kept;
//   return units.put(text, parse_text(text));
//
// Its room never grows: a key hashes to a set of a few places, and a new key takes an
// empty place of its set or else the place of the set's least recently used entry. A hit
// makes its entry the most recently used. Look-ups take any probe that the hash and the
// equality accept beside a key (a std::string_view for a std::string key), so that a hit
// makes no key; a key is made only when a value is kept.

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "zelq/platform/text_hash.hpp"

namespace zelq {

// The default hash: texts by their bytes, so that a std::string key is found with a
// std::string_view or a literal; integers and other pointers by their bits, spread over
// the whole word (the set is taken from the low bits, and aligned addresses and small
// integers differ only in a few bits).
struct CacheHash {
  static std::size_t spread(std::uint64_t bits) {
    bits *= 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(bits ^ (bits >> 29));
  }
  std::size_t operator()(std::string_view text) const { return text_hash(text); }
  std::size_t operator()(const char* text) const { return (*this)(std::string_view(text)); }
  template <std::integral Integer>
  std::size_t operator()(Integer value) const {
    return spread(static_cast<std::uint64_t>(value));
  }
  template <class Pointee>
  std::size_t operator()(Pointee* address) const {
    return spread(reinterpret_cast<std::uintptr_t>(address));
  }
};

template <class Key, class Value, std::size_t Capacity, class Hash = CacheHash, class Equal = std::equal_to<>>
class ThreadCache {
 public:
  // Places in one set: a key can be kept in any of them.
  static constexpr std::size_t ways = Capacity < 4 ? Capacity : 4;
  static constexpr std::size_t sets = Capacity / ways;
  static_assert(Capacity > 0 && Capacity % ways == 0, "the capacity fills whole sets");
  static_assert((sets & (sets - 1)) == 0, "the number of sets is a power of two");

  // The value kept under a key equal to the probe, made the most recently used of its
  // set; null when none is. The pointer holds until the next put.
  template <class Probe>
  Value* find(const Probe& probe) {
    const std::size_t hash = Hash{}(probe);
    Place* place = place_of(set_of(hash), hash, probe);
    if (place == nullptr) return nullptr;
    place->used = ++clock_;
    return &place->value;
  }

  // Keeps the value under a key made from the probe (Key must take the probe by
  // assignment) and returns the kept value. A value kept under an equal key is replaced;
  // otherwise the value takes an empty place of its set, or the place of the set's least
  // recently used entry, whose key and value are given up.
  template <class Probe>
  Value& put(const Probe& probe, Value value) {
    const std::size_t hash = Hash{}(probe);
    Place* const set = set_of(hash);
    Place* place = place_of(set, hash, probe);
    if (place == nullptr) {
      place = std::min_element(set, set + ways, [](const Place& a, const Place& b) { return a.used < b.used; });
      place->key = probe;
      place->hash = hash;
    }
    place->value = std::move(value);
    place->used = ++clock_;
    return place->value;
  }

  // Gives up every entry.
  void clear() {
    for (Place& place : places_) place = Place{};
  }

 private:
  struct Place {
    Key key{};
    Value value{};
    std::size_t hash = 0;
    std::uint64_t used = 0;  // the clock of the last use; 0 for an empty place
  };

  Place* set_of(std::size_t hash) { return places_.data() + (hash & (sets - 1)) * ways; }

  template <class Probe>
  Place* place_of(Place* set, std::size_t hash, const Probe& probe) {
    for (std::size_t way = 0; way < ways; ++way) {
      Place& place = set[way];
      if (place.used != 0 && place.hash == hash && Equal{}(place.key, probe)) return &place;
    }
    return nullptr;
  }

  std::array<Place, Capacity> places_{};
  std::uint64_t clock_ = 0;
};

}  // namespace zelq
