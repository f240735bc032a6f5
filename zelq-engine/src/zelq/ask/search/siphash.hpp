#pragma once
// SipHash with any number of compression and finalisation rounds over a 128-bit key
// (SipHash-2-4 is the standard strength; the search index fingerprints packs with 1-3).

#include <cstdint>
#include <string_view>

namespace ask {

class SipHasher {
 public:
  // The key's 16 bytes as two little-endian words: k0 from bytes 0 to 7, k1 from 8 to 15.
  SipHasher(int compression_rounds, int finalisation_rounds, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

  void write(std::string_view bytes);
  void write_byte(std::uint8_t byte);
  void write_u64_le(std::uint64_t value);

  // The 64-bit hash of everything written; the hasher may go on being written to.
  std::uint64_t finish() const;

 private:
  void absorb(std::uint64_t block, std::uint64_t (&v)[4]) const;

  int compression_rounds_;
  int finalisation_rounds_;
  std::uint64_t v_[4];
  std::uint64_t tail_ = 0;       // bytes not yet making a whole block, little-endian
  std::uint64_t length_ = 0;     // bytes written in all
};

std::uint64_t siphash(int compression_rounds, int finalisation_rounds, std::uint64_t k0, std::uint64_t k1,
                      std::string_view message);

}  // namespace ask
