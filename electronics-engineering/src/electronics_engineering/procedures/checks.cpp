// The shared input checks of the procedure bodies. Each walks its values with the
// runtime's own operations, so its comparisons count work like the bodies' arithmetic.

#include <cmath>
#include <cstdint>
#include <string>

#include "electronics_engineering/procedures/body.hpp"

namespace procedures::inline body {

namespace {

enum class Bound : std::uint8_t { Positive, NonNegative, None };

// The tests of one item, from left to right, stopping at the first that fails: a number
// (a Bool is not one here), finite, and within the bound. The last test made decides.
bool passes(const V& item, Bound bound) {
  const py::PyValue& v = item.value();
  const bool number = v.is_int() || v.is_bigint() || v.is_float();
  if (!number) return false;
  // A Float is tested on its double, as math.isfinite tests it; an integer goes through
  // the module, which refuses one too large for a double.
  const bool finite = v.is_float() ? std::isfinite(v.as_float()) : static_cast<bool>(V(isfinite(item)));
  if (!finite) return false;
  switch (bound) {
    case Bound::Positive: return 0 < item;
    case Bound::NonNegative: return 0 <= item;
    case Bound::None: return true;
  }
  return true;
}

// The message, the names and the suffix, is built only for a failing item: nothing
// observable depends on it.
void check_items(const V& values, Bound bound, std::string_view names, std::string_view suffix) {
  for (V item : each(values))
    if (!passes(item, bound)) refuse(std::string(names).append(suffix));
}

// The values of a braced list walked in place: the same items, in the same order, as
// the walk over a Tuple of them.
void check_items(std::initializer_list<V> values, Bound bound, std::string_view names, std::string_view suffix) {
  for (const V& item : values)
    if (!passes(item, bound)) refuse(std::string(names).append(suffix));
}

}  // namespace

void check_positive(std::string_view names, const V& values) {
  check_items(values, Bound::Positive, names, " must be a positive number");
}

void check_positive(std::string_view names, std::initializer_list<V> values) {
  check_items(values, Bound::Positive, names, " must be a positive number");
}

void check_nonnegative(std::string_view names, const V& values) {
  check_items(values, Bound::NonNegative, names, " must be zero or positive");
}

void check_nonnegative(std::string_view names, std::initializer_list<V> values) {
  check_items(values, Bound::NonNegative, names, " must be zero or positive");
}

void check_finite(const V& values) { check_items(values, Bound::None, "", "every input must be a finite number"); }

void check_finite(std::initializer_list<V> values) {
  check_items(values, Bound::None, "", "every input must be a finite number");
}

void require(const V& condition, std::string_view message) {
  if (!condition) refuse(message);
}

void require(bool condition, std::string_view message) {
  if (!condition) refuse(message);
}

void check_beta(const V& beta) { CHECK_POSITIVE(beta); }

void check_active(const V& VCE) {
  require(0.2 <= VCE,
          "the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not apply");
}

}  // namespace procedures::body
