/*
 * Computes SipHash incrementally. Bytes gather into a 64-bit little-endian block in tail_, and
 * each full block is mixed into the four-word state v_ by absorb with the configured compression
 * rounds. finish closes a copy of that state with the final length block and runs the finalisation
 * rounds, so writing may continue after it.
 */
#include "zelq/ask/search/siphash.hpp"

#include <bit>

namespace ask {
namespace {

void sip_round(std::uint64_t (&v)[4]) {
  v[0] += v[1];
  v[1] = std::rotl(v[1], 13);
  v[1] ^= v[0];
  v[0] = std::rotl(v[0], 32);
  v[2] += v[3];
  v[3] = std::rotl(v[3], 16);
  v[3] ^= v[2];
  v[0] += v[3];
  v[3] = std::rotl(v[3], 21);
  v[3] ^= v[0];
  v[2] += v[1];
  v[1] = std::rotl(v[1], 17);
  v[1] ^= v[2];
  v[2] = std::rotl(v[2], 32);
}

}  // namespace

SipHasher::SipHasher(int compression_rounds, int finalisation_rounds, std::uint64_t k0, std::uint64_t k1)
    : compression_rounds_(compression_rounds),
      finalisation_rounds_(finalisation_rounds),
      v_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
         k1 ^ 0x7465646279746573ULL} {}

void SipHasher::absorb(std::uint64_t block, std::uint64_t (&v)[4]) const {
  v[3] ^= block;
  for (int i = 0; i < compression_rounds_; ++i) sip_round(v);
  v[0] ^= block;
}

void SipHasher::write_byte(std::uint8_t byte) {
  // length_ % 8 is the byte's place in the pending block, so it lands at bits 8 × place; after 3
  // bytes, the fourth goes to bits 24 to 31.
  tail_ |= static_cast<std::uint64_t>(byte) << (8 * (length_ % 8));
  ++length_;
  if (length_ % 8 == 0) {
    absorb(tail_, v_);
    tail_ = 0;
  }
}

void SipHasher::write(std::string_view bytes) {
  std::size_t i = 0;
  // Fills a partly written block byte by byte first, so the whole-block loop below always starts
  // on a block boundary.
  for (; i < bytes.size() && length_ % 8 != 0; ++i) write_byte(static_cast<std::uint8_t>(bytes[i]));
  // Whole blocks straight from the text, read little-endian.
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t block = 0;
    // Reading from byte 7 down to byte 0 leaves bytes[i] lowest, a little-endian load that does
    // not depend on the host's byte order.
    for (int k = 7; k >= 0; --k) block = (block << 8) | static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
    absorb(block, v_);
    length_ += 8;
  }
  for (; i < bytes.size(); ++i) write_byte(static_cast<std::uint8_t>(bytes[i]));
}

void SipHasher::write_u64_le(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) write_byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t SipHasher::finish() const {
  std::uint64_t v[4] = {v_[0], v_[1], v_[2], v_[3]};
  // The last block holds the remaining bytes and the length's low byte at the top.
  absorb(tail_ | (length_ << 56), v);
  v[2] ^= 0xff;
  for (int i = 0; i < finalisation_rounds_; ++i) sip_round(v);
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

std::uint64_t siphash(int compression_rounds, int finalisation_rounds, std::uint64_t k0, std::uint64_t k1,
                      std::string_view message) {
  SipHasher hasher(compression_rounds, finalisation_rounds, k0, k1);
  hasher.write(message);
  return hasher.finish();
}

}  // namespace ask
