/*
 * expect_same first checks that both Results agree on success or failure, then compares failures
 * by error equality and successes through expect_same_value, which recurses into list and tuple
 * items and labels each one with its index, such as "result[2]", so a failure names its position.
 * The ASSERT checks on kind, ok and size are fatal only to the helper that runs them: they return
 * from that function, and the calling test goes on with its remaining checks.
 */
#pragma once
// Test helper: compares a runtime result with an expected one by kind and value.
// Floats compare by their bits, so -0.0 differs from 0.0, and NaN matches any NaN.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "py/value.hpp"
#include "pyfrac.hpp"

namespace py_expect {

inline bool same_double(double a, double b) {
  // NaN is tested before the bits because NaNs can differ in payload and sign, so comparing bits
  // alone would make two NaNs unequal.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline void expect_same_value(const py::PyValue& a, const py::PyValue& e, const std::string& label) {
  ASSERT_EQ(a.kind(), e.kind()) << label;
  // The switch follows the expected kind; the ASSERT above has already made sure that the actual
  // value has the same kind, so each accessor is called on a matching value.
  switch (e.kind()) {
    case py::Kind::None: break;
    case py::Kind::Bool: EXPECT_EQ(a.as_bool(), e.as_bool()) << label; break;
    case py::Kind::Int: EXPECT_EQ(a.as_int(), e.as_int()) << label; break;
    case py::Kind::BigInt: EXPECT_EQ(a.as_bigint(), e.as_bigint()) << label; break;
    case py::Kind::Float:
      EXPECT_TRUE(same_double(a.as_float(), e.as_float())) << label << ": " << a.as_float() << " vs " << e.as_float();
      break;
    case py::Kind::Complex:
      // Both parts go through same_double, so 1+0j and 1-0j count as different values.
      EXPECT_TRUE(same_double(a.as_complex().re, e.as_complex().re) && same_double(a.as_complex().im, e.as_complex().im))
          << label;
      break;
    case py::Kind::Fraction:
      // Fractions compare their payload values with ==, an exact rational equality with no
      // rounding.
      EXPECT_TRUE(a.payload<py::FractionBlock>().value == e.payload<py::FractionBlock>().value) << label;
      break;
    case py::Kind::Str: EXPECT_EQ(a.as_str(), e.as_str()) << label; break;
    case py::Kind::List:
    case py::Kind::Tuple: {
      // Lists and tuples share one branch; because the kinds are equal, both sides are lists or
      // both are tuples.
      const auto& actual_items = a.is_list() ? a.list_items() : a.tuple_items();
      const auto& expected_items = e.is_list() ? e.list_items() : e.tuple_items();
      ASSERT_EQ(actual_items.size(), expected_items.size()) << label;
      for (std::size_t i = 0; i < expected_items.size(); ++i) {
        expect_same_value(actual_items[i], expected_items[i], label + "[" + std::to_string(i) + "]");
      }
      break;
    }
    // A kind with no comparison is reported as a failure rather than passing silently.
    default: ADD_FAILURE() << label << ": no comparison for " << e.type_name();
  }
}

inline void expect_same(const py::Result<py::PyValue>& actual, const py::Result<py::PyValue>& expected,
                        const std::string& label) {
  // When only the actual Result failed, its debug text is printed; when only the expected one
  // failed, "a value" is printed.
  ASSERT_EQ(actual.ok(), expected.ok()) << label << ": got " << (actual.ok() ? "a value" : actual.error().debug());
  if (!expected.ok()) {
    EXPECT_EQ(actual.error(), expected.error()) << label;
    return;
  }
  expect_same_value(actual.value(), expected.value(), label);
}

}  // namespace py_expect
