#pragma once
// The bound on one step of multiplying out, shared by expansion, powers of sums of
// monomials and polynomial products: a step that multiplies a sum of a terms by one of
// b terms pairs a * b products, and is refused before any of them is formed when that
// passes the bound. What a step forms is bounded, not the whole job: the terms of a
// product of many factors may collect into far fewer than their counts multiplied.

#include <cstddef>
#include <optional>

namespace sym {

// a * b, or none when it passes max_pairs.
inline std::optional<std::size_t> step_pairs(std::size_t a, std::size_t b, std::size_t max_pairs) {
  std::size_t pairs = 0;
  if (__builtin_mul_overflow(a, b, &pairs) || pairs > max_pairs) return std::nullopt;
  return pairs;
}

}  // namespace sym
