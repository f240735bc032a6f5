/*
 * Tests cover the str methods reached by name through py::call_method, and the string helpers
 * beside them. The tables check text results, search positions, split pieces and errors, and each
 * failure names the receiver, the method and the number of arguments. Several cases fix rules a
 * maintainer must keep: case mapping may change the length, white space is Python's set, not C's,
 * and positions count characters, not bytes. Extra arguments are ignored by some methods, and
 * widths that are too large give an overflow error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/strings.hpp"
#include "zelq/runtime/value.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// A helper that wraps the receiver text in a Str and calls the named method on it.
py::Result<PyValue> call_str_method(const char* receiver, const char* name, const std::vector<PyValue>& args) {
  return py::call_method(Str(receiver), name, args);
}

// Only the number of arguments is shown, so failure messages never need to print argument values.
std::string args_text(const std::vector<PyValue>& args) { return std::to_string(args.size()) + " args"; }

TEST(StrMethods, TextResults) {
  struct Case {
    const char* receiver;
    const char* name;
    std::vector<PyValue> args;
    const char* expected;
  };
  // Center puts the odd extra pad on the left or the right depending on the sizes. "ab" to width 5
  // pads 3, with 2 on the left, giving "**ab*". "abc" to width 6 also pads 3, but with 1 on the
  // left, giving "*abc**". zfill puts its zeros after a leading sign: "-42" to width 5 is "-0042".
  // A width of true counts as 1.
  const Case cases[] = {
      {"straße", "upper", {}, "STRASSE"},  // one character may map to several
      {"ΟΔΟΣ ΣΑΣ", "lower", {}, "οδος σας"},  // a sigma ending a word is final
      {"ABC", "lower", {Str("ignored")}, "abc"},
      {"hello  world", "title", {}, "Hello  World"},
      {"ÉCOLE normale", "title", {}, "École Normale"},
      {"hello-world", "title", {}, "Hello-world"},
      {"they're", "title", {}, "They're"},
      {" ǆemal x", "title", {}, " Ǆemal X"},  // the upper-case mapping, not title case
      {"ΑΣ ΣΑ", "title", {}, "Ας Σα"},  // the final sigma is judged within the piece
      {"ﬁre", "title", {}, "FIre"},
      {"\u3000\t a b \u2029", "strip", {}, "a b"},
      {"\x1f" "a\x1f", "strip", {}, "\x1f" "a\x1f"},  // information separators are not white space
      {"  a  ", "lstrip", {}, "a  "},
      {"  a  ", "rstrip", {}, "  a"},
      {"xyaxy", "strip", {Str("yx")}, "a"},
      {"éaé", "lstrip", {Str("é")}, "aé"},
      {"abc", "rstrip", {Str("")}, "abc"},
      {"abc", "rstrip", {Str("cb")}, "a"},
      {",", "join", {List({Str("a"), Str("b")})}, "a,b"},
      {"-", "join", {Str("abc")}, "a-b-c"},
      {"-", "join", {List({})}, ""},
      {"+", "join", {Dict({{Str("k"), Int(1)}, {Str("m"), Int(2)}})}, "k+m"},
      {"7", "zfill", {Int(3)}, "007"},
      {"+7", "zfill", {Int(3)}, "+07"},
      {"-42", "zfill", {Int(5)}, "-0042"},
      {"abc", "zfill", {Int(2)}, "abc"},
      {"abc", "zfill", {Int(-5)}, "abc"},
      {"é", "zfill", {Bool(true)}, "é"},
      {"ab", "ljust", {Int(4), Str("xyz")}, "abxx"},
      {"ab", "rjust", {Int(4), Str("")}, "  ab"},
      {"ab", "rjust", {Int(4), Str("é")}, "ééab"},
      {"ab", "center", {Int(4)}, " ab "},
      {"ab", "center", {Int(5), Str("*")}, "**ab*"},
      {"abc", "center", {Int(6), Str("*")}, "*abc**"},
      {"ab", "ljust", {Int(-3)}, "ab"},
      {"héllo", "ljust", {Int(6), Str("."), Str("ignored")}, "héllo."},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = call_str_method(c.receiver, c.name, c.args);
    ASSERT_TRUE(result.ok()) << c.receiver << "." << c.name << ": " << result.error().debug();
    EXPECT_EQ(result.value().as_str(), c.expected) << c.receiver << "." << c.name << " with " << args_text(c.args);
  }
}

TEST(StrMethods, SearchPositionsCountCharacters) {
  struct Case {
    const char* receiver;
    const char* name;
    std::vector<PyValue> args;
    std::int64_t expected;
  };
  // An empty needle is found at any start up to the length, so it is found at 3 in "abc" but not
  // at 4. A negative start counts from the end: -2 in "héllo" is index 3. None means no start.
  // Counting an empty needle gives length + 1 places, which is 4 for "abc".
  const Case cases[] = {
      {"abc", "find", {Str("")}, 0},
      {"abc", "find", {Str(""), Int(3)}, 3},
      {"abc", "find", {Str(""), Int(4)}, -1},
      {"héllo", "find", {Str("l")}, 2},
      {"héllo", "find", {Str("l"), Int(-2)}, 3},
      {"héllo", "find", {Str("l"), None()}, 2},
      {"héllo", "find", {Str("z")}, -1},
      {"abcabc", "find", {Str("b"), Int(-100)}, 1},
      {"abcabc", "index", {Str("c"), Int(3)}, 5},
      {"abcabc", "find", {Str("c"), Int(1), Int(2)}, 2},  // no end argument: the third is ignored
      {"abc", "count", {Str("")}, 4},
      {"abc", "count", {Str(""), Int(5)}, 0},
      {"abc", "count", {Str(""), Int(1)}, 3},
      {"aaaa", "count", {Str("aa")}, 2},  // non-overlapping
      {"aéaéa", "count", {Str("a"), Int(-3)}, 2},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = call_str_method(c.receiver, c.name, c.args);
    ASSERT_TRUE(result.ok()) << c.receiver << "." << c.name << ": " << result.error().debug();
    EXPECT_EQ(result.value().as_int(), c.expected) << c.receiver << "." << c.name << " with " << args_text(c.args);
  }
}

TEST(StrMethods, SplitPieces) {
  struct Case {
    const char* receiver;
    std::vector<PyValue> args;
    std::vector<std::string> expected;
  };
  // With no separator, runs of white space split, including no-break and em spaces, and an empty
  // or all-space text gives no pieces. With a separator, an empty text gives one empty piece, and
  // "aaa" split on "aa" matches left to right without overlap, giving ["", "a"].
  const Case cases[] = {
      {"abc", {Str("")}, {"", "a", "b", "c", ""}},
      {"  a  b ", {}, {"a", "b"}},
      {"", {}, {}},
      {" \u00a0 ", {}, {}},
      {"a\x1f" "b", {}, {"a\x1f" "b"}},
      {"a\u2003b\nc", {}, {"a", "b", "c"}},
      {"a,b,,c", {Str(",")}, {"a", "b", "", "c"}},
      {"", {Str(",")}, {""}},
      {"a::b::", {Str("::"), Int(1)}, {"a", "b", ""}},  // no maxsplit
      {"aaa", {Str("aa")}, {"", "a"}},
      {"é", {Str("")}, {"", "é", ""}},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = py::call_method(Str(c.receiver), "split", c.args);
    ASSERT_TRUE(result.ok()) << c.receiver << ": " << result.error().debug();
    std::vector<std::string> pieces;
    for (const PyValue& piece : result.value().list_items()) pieces.push_back(piece.as_str());
    EXPECT_EQ(pieces, c.expected) << "'" << c.receiver << "' with " << args_text(c.args);
  }
}

TEST(StrMethods, Errors) {
  struct Case {
    const char* receiver;
    const char* name;
    std::vector<PyValue> args;
    PyError expected;
  };
  // 2 to the 70th does not fit in 64 bits, so count must refuse it rather than cut it down.
  mpz_class big(1);
  big <<= 70;
  // Method names must match exactly, in case and with no trailing space. Argument type errors come
  // before any search, and very large pad widths give an overflow error rather than an attempt to
  // allocate.
  const Case cases[] = {
      {"abc", "Upper", {}, PyError::unsupported("str.Upper")},
      {"abc", "upper ", {}, PyError::unsupported("str.upper ")},
      {"abc", "append", {Str("x")}, PyError::unsupported("str.append")},
      {"abc", "index", {Str("z")}, PyError::value("substring not found")},
      {"abc", "index", {Str("a"), Int(4)}, PyError::value("substring not found")},
      {"abc", "index", {}, PyError::type("missing argument")},
      {"abc", "find", {}, PyError::type("missing argument")},
      {"abc", "split", {None()}, PyError::type("a str is required")},
      {"abc", "strip", {None()}, PyError::type("a str is required")},
      {"abc", "index", {Int(1)}, PyError::type("a str is required")},
      {"abc", "find", {Str("a"), Flt(1.0)}, PyError::type("an integer is required")},
      {"abc", "count", {Str("a"), Big(big)}, PyError::unsupported("an integer beyond 64 bits")},
      {"abc", "zfill", {}, PyError::type("zfill")},
      {"abc", "zfill", {Flt(2.0)}, PyError::type("an integer is required")},
      {"abc", "ljust", {}, PyError::type("width")},
      {"abc", "center", {}, PyError::type("width")},
      {"abc", "rjust", {Int(5), Int(0)}, PyError::type("a str is required")},
      {"abc", "rjust", {None()}, PyError::type("an integer is required")},
      {",", "join", {}, PyError::type("join")},
      {",", "join", {List({Str("a"), Int(1)})}, PyError::type("a str is required")},
      {",", "join", {Int(5)}, PyError::type("object is not iterable")},
      {"ab", "ljust", {Int(std::int64_t{1} << 62)}, PyError::overflow()},
      {"ab", "zfill", {Int(INT64_MAX)}, PyError::overflow()},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = call_str_method(c.receiver, c.name, c.args);
    ASSERT_FALSE(result.ok()) << c.receiver << "." << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.receiver << "." << c.name << ": " << result.error().debug();
  }
}

TEST(StrMethods, ResultsAreNewValues) {
  const PyValue receiver = Str("abc");
  py::Result<PyValue> same = py::call_method(receiver, "strip", {});
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same.value().as_str(), "abc");
  // Even when nothing is stripped, the result is a separate block, not the receiver itself.
  EXPECT_FALSE(same.value().same_block(receiver));
}

TEST(StrHelpers, TrimEndAndCharacters) {
  EXPECT_EQ(py::trim_end("a b \u3000\t\n"), "a b");
  EXPECT_EQ(py::trim_end("a\x1f"), "a\x1f");
  EXPECT_EQ(py::trim_end(" \u2028"), "");
  EXPECT_EQ(py::string_from_chars(U"SS"), "SS");
  // string_from_chars writes code points as UTF-8, so the combining dot U+0307 becomes two bytes.
  EXPECT_EQ(py::string_from_chars(U"i\u0307"), "i\xcc\x87");
  EXPECT_EQ(py::string_from_chars(U""), "");
  // char_index maps a byte offset to a character index: "h" is one byte and "é" is two, so byte 3
  // is the start of character 2.
  EXPECT_EQ(py::char_index("héllo", 3), 2u);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
