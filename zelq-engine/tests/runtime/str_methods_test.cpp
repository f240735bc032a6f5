#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/strings.hpp"
#include "zelq/runtime/value.hpp"

namespace {

using py::PyError;
using py::PyValue;

PyValue s(const char* text) { return py::new_str(text); }
PyValue i(std::int64_t value) { return PyValue::integer(value); }

py::Result<PyValue> call(const char* receiver, const char* name, const std::vector<PyValue>& args) {
  return py::call_method(py::new_str(receiver), name, args);
}

std::string args_text(const std::vector<PyValue>& args) { return std::to_string(args.size()) + " args"; }

TEST(StrMethods, TextResults) {
  struct Case {
    const char* receiver;
    const char* name;
    std::vector<PyValue> args;
    const char* expected;
  };
  const Case cases[] = {
      {"straße", "upper", {}, "STRASSE"},  // one character may map to several
      {"ΟΔΟΣ ΣΑΣ", "lower", {}, "οδος σας"},  // a sigma ending a word is final
      {"ABC", "lower", {s("ignored")}, "abc"},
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
      {"xyaxy", "strip", {s("yx")}, "a"},
      {"éaé", "lstrip", {s("é")}, "aé"},
      {"abc", "rstrip", {s("")}, "abc"},
      {"abc", "rstrip", {s("cb")}, "a"},
      {",", "join", {py::new_list({s("a"), s("b")})}, "a,b"},
      {"-", "join", {s("abc")}, "a-b-c"},
      {"-", "join", {py::new_list({})}, ""},
      {"+", "join", {py::new_dict({{s("k"), i(1)}, {s("m"), i(2)}})}, "k+m"},
      {"7", "zfill", {i(3)}, "007"},
      {"+7", "zfill", {i(3)}, "+07"},
      {"-42", "zfill", {i(5)}, "-0042"},
      {"abc", "zfill", {i(2)}, "abc"},
      {"abc", "zfill", {i(-5)}, "abc"},
      {"é", "zfill", {PyValue::boolean(true)}, "é"},
      {"ab", "ljust", {i(4), s("xyz")}, "abxx"},
      {"ab", "rjust", {i(4), s("")}, "  ab"},
      {"ab", "rjust", {i(4), s("é")}, "ééab"},
      {"ab", "center", {i(4)}, " ab "},
      {"ab", "center", {i(5), s("*")}, "**ab*"},
      {"abc", "center", {i(6), s("*")}, "*abc**"},
      {"ab", "ljust", {i(-3)}, "ab"},
      {"héllo", "ljust", {i(6), s("."), s("ignored")}, "héllo."},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = call(c.receiver, c.name, c.args);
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
  const Case cases[] = {
      {"abc", "find", {s("")}, 0},
      {"abc", "find", {s(""), i(3)}, 3},
      {"abc", "find", {s(""), i(4)}, -1},
      {"héllo", "find", {s("l")}, 2},
      {"héllo", "find", {s("l"), i(-2)}, 3},
      {"héllo", "find", {s("l"), PyValue::none()}, 2},
      {"héllo", "find", {s("z")}, -1},
      {"abcabc", "find", {s("b"), i(-100)}, 1},
      {"abcabc", "index", {s("c"), i(3)}, 5},
      {"abcabc", "find", {s("c"), i(1), i(2)}, 2},  // no end argument: the third is ignored
      {"abc", "count", {s("")}, 4},
      {"abc", "count", {s(""), i(5)}, 0},
      {"abc", "count", {s(""), i(1)}, 3},
      {"aaaa", "count", {s("aa")}, 2},  // non-overlapping
      {"aéaéa", "count", {s("a"), i(-3)}, 2},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = call(c.receiver, c.name, c.args);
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
  const Case cases[] = {
      {"abc", {s("")}, {"", "a", "b", "c", ""}},
      {"  a  b ", {}, {"a", "b"}},
      {"", {}, {}},
      {" \u00a0 ", {}, {}},
      {"a\x1f" "b", {}, {"a\x1f" "b"}},
      {"a\u2003b\nc", {}, {"a", "b", "c"}},
      {"a,b,,c", {s(",")}, {"a", "b", "", "c"}},
      {"", {s(",")}, {""}},
      {"a::b::", {s("::"), i(1)}, {"a", "b", ""}},  // no maxsplit
      {"aaa", {s("aa")}, {"", "a"}},
      {"é", {s("")}, {"", "é", ""}},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = py::call_method(py::new_str(c.receiver), "split", c.args);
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
  mpz_class big(1);
  big <<= 70;
  const Case cases[] = {
      {"abc", "Upper", {}, PyError::unsupported("str.Upper")},
      {"abc", "upper ", {}, PyError::unsupported("str.upper ")},
      {"abc", "append", {s("x")}, PyError::unsupported("str.append")},
      {"abc", "index", {s("z")}, PyError::value("substring not found")},
      {"abc", "index", {s("a"), i(4)}, PyError::value("substring not found")},
      {"abc", "index", {}, PyError::type("missing argument")},
      {"abc", "find", {}, PyError::type("missing argument")},
      {"abc", "split", {PyValue::none()}, PyError::type("a str is required")},
      {"abc", "strip", {PyValue::none()}, PyError::type("a str is required")},
      {"abc", "index", {i(1)}, PyError::type("a str is required")},
      {"abc", "find", {s("a"), PyValue::from_float(1.0)}, PyError::type("an integer is required")},
      {"abc", "count", {s("a"), py::from_bigint(big)}, PyError::unsupported("an integer beyond 64 bits")},
      {"abc", "zfill", {}, PyError::type("zfill")},
      {"abc", "zfill", {PyValue::from_float(2.0)}, PyError::type("an integer is required")},
      {"abc", "ljust", {}, PyError::type("width")},
      {"abc", "center", {}, PyError::type("width")},
      {"abc", "rjust", {i(5), i(0)}, PyError::type("a str is required")},
      {"abc", "rjust", {PyValue::none()}, PyError::type("an integer is required")},
      {",", "join", {}, PyError::type("join")},
      {",", "join", {py::new_list({s("a"), i(1)})}, PyError::type("a str is required")},
      {",", "join", {i(5)}, PyError::type("object is not iterable")},
      {"ab", "ljust", {i(std::int64_t{1} << 62)}, PyError::overflow()},
      {"ab", "zfill", {i(INT64_MAX)}, PyError::overflow()},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> result = call(c.receiver, c.name, c.args);
    ASSERT_FALSE(result.ok()) << c.receiver << "." << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.receiver << "." << c.name << ": " << result.error().debug();
  }
}

TEST(StrMethods, ResultsAreNewValues) {
  const PyValue receiver = py::new_str("abc");
  py::Result<PyValue> same = py::call_method(receiver, "strip", {});
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same.value().as_str(), "abc");
  EXPECT_FALSE(same.value().same_block(receiver));
}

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
