/*
 * Checks that trim_end drops Unicode white space but keeps 0x1F, and that char_index maps byte 3
 * of "héllo" (é takes bytes 1–2) to character 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/strings.hpp"
#include "py/value.hpp"

namespace {

using py::PyError;
using py::PyValue;

TEST(StrHelpers, TrimEndAndCharacters) {
  EXPECT_EQ(py::trim_end("a b \u3000\t\n"), "a b");
  EXPECT_EQ(py::trim_end("a\x1f"), "a\x1f");
  EXPECT_EQ(py::trim_end(" \u2028"), "");
  EXPECT_EQ(py::string_from_chars(U"SS"), "SS");
  EXPECT_EQ(py::string_from_chars(U"i\u0307"), "i\xcc\x87");
  EXPECT_EQ(py::string_from_chars(U""), "");
  EXPECT_EQ(py::char_index("héllo", 3), 2u);
}

}  // namespace
