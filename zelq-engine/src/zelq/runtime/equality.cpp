/*
 * Implements Python's == for every kind, the exact order of real numbers, and the conversions
 * between number kinds that both rely on. eq_any tries rules by kind in a fixed order: None, Str,
 * List and Tuple, Set, a KindOps eq hook, Dict, Complex, exact comparison for BigInt and Fraction,
 * and finally Bool, Int and Float. Containers compare item by item through eq, and each container
 * comparison first registers its pair of blocks in a thread-local list through ComparisonVisit, so
 * a self-containing or very deep structure ends as unequal. cmp_exact turns both operands into
 * Rationals through exact_value, which uses a Float's exact binary ratio and to_rational for the
 * integer and fraction kinds.
 */
#include "zelq/runtime/equality.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/visit_guard.hpp"

namespace py {
namespace {

// The container pairs whose comparison is under way on this thread. Meeting a pair
// again means a container holds itself; answering unequal there ends the recursion.
thread_local std::vector<std::pair<const Block*, const Block*>> comparisons_in_progress;

// Keyed on the two block pointers in order, so the pair (b, a) is a different entry from (a, b).
// The limit passed in is max_equality_depth.
class ComparisonVisit : public VisitGuard<std::pair<const Block*, const Block*>> {
 public:
  ComparisonVisit(const PyValue& a, const PyValue& b)
      : VisitGuard(comparisons_in_progress, {a.block(), b.block()}, max_equality_depth) {}
};

bool items_equal(const std::vector<PyValue>& a, const std::vector<PyValue>& b) {
  // Sizes are compared first; after that, the first unequal pair of items stops the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!eq(a[i], b[i])) return false;
  }
  return true;
}

bool sequences_equal(const PyValue& a, const PyValue& b) {
  ComparisonVisit visit(a, b);
  if (visit.refused()) return false;
  // eq_any calls this only with two Lists or two Tuples. Tuples are read directly, while Lists are
  // read under shared access to both.
  if (a.is_tuple()) return items_equal(a.tuple_items(), b.tuple_items());
  SharedAccess reading_a(a.access());
  SharedAccess reading_b(b.access());
  return items_equal(a.list_items(), b.list_items());
}

bool sets_equal(const PyValue& a, const PyValue& b) {
  ComparisonVisit visit(a, b);
  if (visit.refused()) return false;
  SharedAccess reading_a(a.access());
  SharedAccess reading_b(b.access());
  const std::vector<PyValue>& items = a.set_items();
  const std::vector<PyValue>& others = b.set_items();
  // Each item of a is searched for in b with eq, which is quadratic. {1,2} and {2,1} have equal
  // sizes and every item finds a match, so they are equal.
  if (items.size() != others.size()) return false;
  return std::all_of(items.begin(), items.end(), [&](const PyValue& item) {
    return std::any_of(others.begin(), others.end(), [&](const PyValue& other) { return eq(item, other); });
  });
}

bool dicts_equal(const PyValue& a, const PyValue& b) {
  ComparisonVisit visit(a, b);
  if (visit.refused()) return false;
  SharedAccess reading_a(a.access());
  SharedAccess reading_b(b.access());
  const DictEntries& entries = a.dict_entries();
  const DictEntries& others = b.dict_entries();
  if (entries.size() != others.size()) return false;
  // Every entry of a needs an entry in b whose key and value are both equal under eq.
  return std::all_of(entries.begin(), entries.end(), [&](const auto& entry) {
    return std::any_of(others.begin(), others.end(), [&](const auto& other) {
      return eq(entry.first, other.first) && eq(entry.second, other.second);
    });
  });
}

bool is_int_like(const PyValue& v) { return v.is_bool() || v.is_int(); }

// A real number as an exact rational: Ok(none) for a NaN Float, an error for a value
// that is not a real number.
Result<std::optional<Rational>> exact_value(const PyValue& v) {
  if (v.is_float()) {
    double x = v.as_float();
    // A NaN Float gives an empty optional, which cmp_exact turns into "no order". float_to_ratio
    // may fail, and TRY passes that failure on.
    if (std::isnan(x)) return std::optional<Rational>();
    return std::optional<Rational>(TRY(pyfrac::float_to_ratio(x)));
  }
  std::optional<Rational> q = to_rational(v);
  if (!q) return PyError::type(msg::fill(text::unsupported_operand, "<"));
  return q;
}

bool is_infinite_float(const PyValue& v) { return v.is_float() && std::isinf(v.as_float()); }

}  // namespace

bool eq_any(const PyValue& a, const PyValue& b) {
  const Kind ka = a.kind(), kb = b.kind();
  auto either = [&](Kind k) { return ka == k || kb == k; };
  // None equals only None.
  if (ka == Kind::None) return kb == Kind::None;
  // Identical blocks short-circuit the character comparison.
  if (ka == Kind::Str && kb == Kind::Str) return a.same_block(b) || a.as_str() == b.as_str();
  if (ka == kb && (ka == Kind::List || ka == Kind::Tuple)) return sequences_equal(a, b);
  if (ka == Kind::Set && kb == Kind::Set) return sets_equal(a, b);
  // Multi-precision floats, polynomials and expressions bring their own equality; a
  // Dict pair never involves them, so asking them before the Dict rule changes nothing.
  if (const KindOps* hook = pair_hook<&KindOps::eq>(a, b)) return hook->eq(a, b);
  if (ka == Kind::Dict && kb == Kind::Dict) return dicts_equal(a, b);
  // Only when both sides convert are the parts compared. Otherwise the later rules decide, and for
  // a Complex they all end false.
  if (either(Kind::Complex)) {
    std::optional<Complex> x = to_complex(a);
    std::optional<Complex> y = to_complex(b);
    if (x && y) {
      // Both parts use IEEE ==, so a NaN part is unequal. 1+0j == 1 holds because the Int converts
      // to (1.0, 0.0).
      return float_compare(ComparisonOp::Equal, x->re, y->re) && float_compare(ComparisonOp::Equal, x->im, y->im);
    }
  }
  if (either(Kind::BigInt) || either(Kind::Fraction)) {
    Result<std::optional<Ordering>> order = cmp_exact(a, b);
    // A failed comparison, such as a BigInt against a Str, and a NaN's missing order both count as
    // unequal.
    return order.ok() && order.value() == Ordering::Equal;
  }
  auto is_real_scalar = [](const PyValue& v) { return v.is_bool() || v.is_int() || v.is_float(); };
  if (is_real_scalar(a) && is_real_scalar(b)) {
    // Two Int-likes compare exactly as int64. An Int against a Float goes through the Int's
    // nearest double, so 2^53+1 equals 2.0**53. A failed to_f64 becomes NaN and so compares
    // unequal.
    if (auto pair = int_pair(a, b)) return pair->first == pair->second;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return float_compare(ComparisonOp::Equal, to_f64(a).value_or(nan), to_f64(b).value_or(nan));
  }
  return false;
}

Result<std::optional<Ordering>> cmp_exact(const PyValue& a, const PyValue& b) {
  using Order = std::optional<Ordering>;
  // An infinite Float on either side decides the order without building a rational.
  if (is_infinite_float(b)) return Order(b.as_float() > 0 ? Ordering::Less : Ordering::Greater);
  if (is_infinite_float(a)) return Order(a.as_float() > 0 ? Ordering::Greater : Ordering::Less);
  std::optional<Rational> x = TRY(exact_value(a));
  std::optional<Rational> y = TRY(exact_value(b));
  if (!x || !y) return Order();
  // Three-way comparison of the two Rationals, mapped to Ordering.
  auto order = *x <=> *y;
  if (order < 0) return Order(Ordering::Less);
  if (order > 0) return Order(Ordering::Greater);
  return Order(Ordering::Equal);
}

std::optional<Rational> to_rational(const PyValue& value) {
  switch (value.kind()) {
    case Kind::Bool: return Rational::from_i64(value.as_bool() ? 1 : 0);
    case Kind::Int: return Rational::from_i64(value.as_int());
    case Kind::BigInt: return Rational::from_integer(value.as_bigint());
    case Kind::Fraction: return value.payload<FractionBlock>().value;
    default: return std::nullopt;
  }
}

std::optional<Complex> to_complex(const PyValue& value) {
  switch (value.kind()) {
    case Kind::Complex: return value.as_complex();
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float: break;
    // Complex is taken as it is, and the four real kinds always go to to_f64. Other kinds take
    // part only when their KindOps has a to_f64 hook.
    default: {
      // Of the other kinds, those with a float value (Fraction, Mpf, Expr) take part.
      const KindOps* ops = kind_ops(value.kind());
      if (!ops || !ops->to_f64) return std::nullopt;
    }
  }
  Result<double> x = to_f64(value);
  if (!x.ok()) return std::nullopt;
  return Complex{x.value(), 0.0};
}

std::optional<std::pair<std::int64_t, std::int64_t>> int_pair(const PyValue& a, const PyValue& b) {
  if (!is_int_like(a) || !is_int_like(b)) return std::nullopt;
  // A Bool widens to 0 or 1.
  auto as_i64 = [](const PyValue& v) -> std::int64_t { return v.is_bool() ? v.as_bool() : v.as_int(); };
  return std::pair(as_i64(a), as_i64(b));
}

}  // namespace py
