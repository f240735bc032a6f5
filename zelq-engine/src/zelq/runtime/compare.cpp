// The ordering of values.
//
//   compare        the three-way order: integers, the hooks' own orders (multi-precision),
//                  expressions, exact numbers, floats, texts, then lists and tuples item
//                  by item
//   lt, le         the counted operators on the pairs that are not compared as doubles:
//                  sets, an Mpf under "<", and compare()
//   Sets           subset test and removal of repeats
//   sort           insertion or merge sort that finishes even when comparisons fail
#include "zelq/runtime/compare.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/work.hpp"

namespace py {
namespace {

template <class T>
Ordering three_way(const T& x, const T& y) {
  return x < y ? Ordering::Less : y < x ? Ordering::Greater : Ordering::Equal;
}

PyError nan_error() { return PyError::unsupported(text::nan_compared); }

Result<Ordering> float_order(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return nan_error();
  return three_way(x, y);
}

Result<Ordering> as_floats_order(const PyValue& a, const PyValue& b) {
  double x = TRY(to_f64(a));
  double y = TRY(to_f64(b));
  return float_order(x, y);
}

bool is_small_integer(const PyValue& v) { return v.is_bool() || v.is_int(); }

// Nesting depth of the list and tuple comparisons under way on this thread.
thread_local std::size_t compare_depth = 0;

class DepthGuard {
 public:
  DepthGuard() { ++compare_depth; }
  ~DepthGuard() { --compare_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

Result<Ordering> sequence_order(const PyValue& a, const PyValue& b) {
  if (compare_depth >= max_compare_depth) return PyError::other(text::comparison_too_deep);
  DepthGuard nested;
  std::vector<PyValue> left = TRY(iterate(a));
  std::vector<PyValue> right = TRY(iterate(b));
  std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (!eq(left[i], right[i])) return compare(left[i], right[i]);
  }
  return three_way(left.size(), right.size());
}

}  // namespace

// ---------------------------------------------------------------------------------
// compare

Result<Ordering> compare(const PyValue& a, const PyValue& b) {
  if (auto ints = int_pair(a, b)) return three_way(ints->first, ints->second);
  if (const KindOps* hook = pair_hook<&KindOps::compare>(a, b)) {
    std::optional<Ordering> order = hook->compare(a, b);
    if (!order) return PyError::unsupported(text::nan_or_not_a_number);
    return *order;
  }
  if (a.is_expr() || b.is_expr()) return as_floats_order(a, b);
  if (a.is_bigint() || b.is_bigint() || a.is_fraction() || b.is_fraction()) {
    std::optional<Ordering> order = TRY(cmp_exact(a, b));
    if (!order) return nan_error();
    return *order;
  }
  auto is_real_scalar = [](const PyValue& v) { return is_small_integer(v) || v.is_float(); };
  if (is_real_scalar(a) && is_real_scalar(b)) return as_floats_order(a, b);
  // std::string compares as unsigned bytes, which for UTF-8 is the order of code points.
  if (a.is_str() && b.is_str()) return three_way(a.as_str().compare(b.as_str()), 0);
  if ((a.is_list() && b.is_list()) || (a.is_tuple() && b.is_tuple())) return sequence_order(a, b);
  return PyError::type(text::less_than_not_supported);
}

// ---------------------------------------------------------------------------------
// lt, le

Result<bool> OrderedSteps::lt_any(const PyValue& a, const PyValue& b) {
  if (!count_work()) [[unlikely]]
    return work_limit_reached();
  if (a.is_set() || b.is_set()) {
    if (!a.is_set() || !b.is_set()) return unsupported_operand("<");
    return is_subset(a, b) && !is_subset(b, a);
  }
  if (const KindOps* hook = pair_hook<&KindOps::compare>(a, b)) return hook->compare(a, b) == Ordering::Less;
  Ordering order = TRY(compare(a, b));
  return order == Ordering::Less;
}

Result<bool> OrderedSteps::le_any(const PyValue& a, const PyValue& b) {
  if (!count_work()) [[unlikely]]
    return work_limit_reached();
  if (a.is_set() || b.is_set()) {
    if (!a.is_set() || !b.is_set()) return unsupported_operand("<=");
    return is_subset(a, b);
  }
  Ordering order = TRY(compare(a, b));
  return order != Ordering::Greater;
}

// ---------------------------------------------------------------------------------
// Sets

bool is_subset(const PyValue& a, const PyValue& b) {
  SharedAccess reading_a(a.access());
  SharedAccess reading_b(b.access());
  const std::vector<PyValue>& candidates = b.set_items();
  for (const PyValue& item : a.set_items()) {
    bool found = std::any_of(candidates.begin(), candidates.end(), [&](const PyValue& c) { return eq(item, c); });
    if (!found) return false;
  }
  return true;
}

std::vector<PyValue> dedup_values(std::vector<PyValue> items) {
  std::vector<PyValue> kept;
  kept.reserve(items.size());
  for (PyValue& item : items) {
    bool repeat = std::any_of(kept.begin(), kept.end(), [&](const PyValue& k) { return eq(k, item); });
    if (!repeat) kept.push_back(std::move(item));
  }
  return kept;
}

// ---------------------------------------------------------------------------------
// sort

namespace {

// A stable sort by compare() in which a failing comparison counts as "not less": the
// sort runs to the end and keeps the last error for its caller. Neither algorithm
// relies on the comparison being consistent, so a failure cannot derail it.
class Sorter {
 public:
  void sort(std::vector<PyValue>& items) {
    if (items.size() <= max_insertion_sort_length) {
      insertion_sort(items, 0, items.size());
      return;
    }
    std::vector<PyValue> buffer;
    buffer.reserve(items.size() / 2 + 1);
    merge_sort(items, buffer, 0, items.size());
  }

  std::optional<PyError>& error() { return error_; }

 private:
  bool less(const PyValue& x, const PyValue& y) {
    Result<Ordering> order = compare(x, y);
    if (!order.ok()) {
      error_ = std::move(order).error();
      return false;
    }
    return order.value() == Ordering::Less;
  }

  // Each item moves left past every item that it is less than.
  void insertion_sort(std::vector<PyValue>& items, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin + 1; i < end; ++i) {
      PyValue item = std::move(items[i]);
      std::size_t j = i;
      for (; j > begin && less(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
      items[j] = std::move(item);
    }
  }

  void merge_sort(std::vector<PyValue>& items, std::vector<PyValue>& buffer, std::size_t begin, std::size_t end) {
    if (end - begin <= max_insertion_sort_length) {
      insertion_sort(items, begin, end);
      return;
    }
    std::size_t middle = begin + (end - begin) / 2;
    merge_sort(items, buffer, begin, middle);
    merge_sort(items, buffer, middle, end);
    buffer.assign(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(begin)),
                  std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(middle)));
    std::size_t left = 0, right = middle, out = begin;
    // A right item goes first only when it is less than the left one: equal items keep
    // their order.
    while (left < buffer.size() && right < end) {
      if (less(items[right], buffer[left]))
        items[out++] = std::move(items[right++]);
      else
        items[out++] = std::move(buffer[left++]);
    }
    while (left < buffer.size()) items[out++] = std::move(buffer[left++]);
  }

  std::optional<PyError> error_;
};

}  // namespace

Result<PyValue> sort(const PyValue& list) {
  if (!list.is_list()) return PyError::type(text::sort_of_non_list);
  std::vector<PyValue> items = TRY(iterate(list));
  Sorter sorter;
  sorter.sort(items);
  if (sorter.error()) return std::move(*sorter.error());
  {
    ExclusiveAccess writing(list.access());
    list.list_items().swap(items);
  }
  return PyValue::none();  // the old items are released here, after the write
}

}  // namespace py
