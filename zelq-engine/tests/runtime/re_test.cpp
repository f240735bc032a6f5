/*
 * Tests cover the regex layer pyre. compile caches one compiled pattern per text and thread,
 * translates Python's syntax for the engine underneath, and reports failures as "re.error: ..."
 * messages of kind Other. match_op, split and sub run the operations directly, while match and
 * pattern methods are also reached by name through the helper call_re_method. outcome_text turns
 * every Result into one comparable string, so a table case can expect a value repr or an error
 * with equal ease. Two tests bound the CPU time spent on hostile patterns and catastrophic
 * backtracking.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/re.hpp"
#include "zelq/runtime/text.hpp"
#include "support/cpu_time.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;
using enum pyre::MatchMode;

// A value as repr() writes it, or an error as "<Kind>: <message>".
std::string outcome_text(const py::Result<PyValue>& result) {
  // A value is shown as its repr, so a match shows as "<re.Match object; ...>" and a missing match
  // as None.
  if (result.ok()) return py::repr(result.value());
  // The error kind name comes first, so an expectation such as "Index: " also checks the kind,
  // even when the message is empty.
  return std::string(py::error_kind_name(result.error().kind())) + ": " + result.error().message();
}

PyValue pattern(std::string_view text) {
  py::Result<PyValue> compiled = pyre::compile(text);
  if (!compiled.ok()) {
    // A compile failure is recorded as a test failure, not thrown, so the rest of the test still
    // runs.
    ADD_FAILURE() << "cannot compile " << text << ": " << compiled.error().message();
    // A pattern that always compiles is returned so that callers can go on using a valid pattern
    // value.
    return pyre::compile("x").value();
  }
  return compiled.value();
}

py::Result<PyValue> call_re_method(const PyValue& receiver, std::string_view name, std::vector<PyValue> args) {
  // Match values and pattern values take different method tables, so the receiver's kind picks
  // which one is used.
  if (receiver.is_match()) return pyre::match_method(receiver, name, args);
  return pyre::pattern_method(receiver, name, args);
}

// The block's address is turned into an integer so it can still be compared after the value that
// owned it has been released.
std::uintptr_t block_address(const PyValue& value) { return reinterpret_cast<std::uintptr_t>(value.block()); }

TEST(RePattern, OneCompiledPatternPerTextAndThread) {
  const PyValue first = pattern("(?P<year>\\d+)-(?P<month>\\d+)");
  const PyValue second = pattern("(?P<year>\\d+)-(?P<month>\\d+)");
  // Compiling the same text again in the same thread gives back the very same block, which shows
  // the cache was hit.
  EXPECT_TRUE(first.same_block(second));
  const std::uintptr_t here = block_address(first);
  std::uintptr_t there = 0;
  // A second thread compiles the same text, and its block must differ, so the cache is per thread.
  std::thread other([&there] { there = block_address(pattern("(?P<year>\\d+)-(?P<month>\\d+)")); });
  other.join();
  EXPECT_NE(here, there);

  const pyre::RePattern& compiled = pyre::pattern_of(first);
  // groups counts capturing groups. group_names pairs each name with its group number in pattern
  // order.
  EXPECT_EQ(compiled.groups, 2u);
  const std::vector<pyre::GroupName> names = {{"year", 1}, {"month", 2}};
  EXPECT_EQ(compiled.group_names, names);
  // The caller's text is kept, not the translation.
  EXPECT_EQ(pyre::pattern_source(pattern("a$")), "a$");
}

TEST(RePattern, CompilationErrors) {
  struct Case {
    const char* pattern;
    const char* expected;  // the whole message, or only its start when it ends in "..."
  };
  // The first case has a fixed message. The others check only that some detail follows the
  // "re.error: " prefix.
  const Case cases[] = {
      {"abc\\", "re.error: bad escape (end of pattern)"},
      {"(a", "re.error: ..."},
      {"a)", "re.error: ..."},
      {"(a)\\2", "re.error: ..."},
      {"a\\C", "re.error: ..."},
  };
  for (const Case& c : cases) {
    // Twice: a failed pattern is not cached and fails again in full.
    for (int attempt = 0; attempt < 2; ++attempt) {
      py::Result<PyValue> compiled = pyre::compile(c.pattern);
      ASSERT_FALSE(compiled.ok()) << c.pattern;
      EXPECT_EQ(compiled.error().kind(), py::ErrorKind::Other);
      const std::string& message = compiled.error().message();
      std::string_view expected = c.expected;
      // A prefix match alone is not enough: the message must also have more text after the prefix,
      // so a bare "re.error: " fails.
      if (expected.ends_with("...")) {
        expected.remove_suffix(3);
        EXPECT_TRUE(message.starts_with(expected) && message.size() > expected.size()) << message;
      } else {
        EXPECT_EQ(message, expected);
      }
    }
  }
}

// "\s" and "\S" read Python's white space (the characters of str.isspace()), outside
// and inside classes: shown on every character where the engine's own "\s" would
// differ, on the space separators, and on two plain characters.
TEST(RePattern, WhiteSpaceEscapesReadPythonsSet) {
  // An inclusive range of code points, and whether Python counts them as white space.
  struct Case {
    char32_t first, last;
    bool space;
  };
  const Case cases[] = {
      {0x1C, 0x1F, true},       // information separators
      {0x85, 0x85, true},       // next line
      {0x180E, 0x180E, false},  // Mongolian vowel separator, a format character
      {0x200B, 0x200B, false},  // zero width space
      {0x20, 0x20, true},     {0xA0, 0xA0, true},     {0x1680, 0x1680, true}, {0x2000, 0x200A, true},
      {0x202F, 0x202F, true}, {0x205F, 0x205F, true}, {0x3000, 0x3000, true},
      {0x09, 0x09, true},     {'a', 'a', false},
  };
  struct Form {
    const char* pattern;
    bool finds_space;
  };
  // finds_space says whether the form matches a space character. A form matches a character
  // exactly when finds_space equals that character's space flag: "[\S\d]" matches 'a' (both false)
  // but not U+0085.
  const Form forms[] = {{"\\s", true}, {"[\\s]", true}, {"\\S", false}, {"[^\\s]", false}, {"[\\S\\d]", false}};
  for (const Case& c : cases) {
    // The highest last value is 0x3000, so the char32_t counter cannot wrap.
    for (char32_t character = c.first; character <= c.last; ++character) {
      for (const Form& form : forms) {
        const PyValue subject = Str(uni::encode(std::u32string(1, character)));
        const py::Result<PyValue> found = call_re_method(pattern(form.pattern), "search", {subject});
        ASSERT_TRUE(found.ok()) << form.pattern;
        const std::string shown =
            found.value().is_match() ? outcome_text(call_re_method(found.value(), "span", {})) : outcome_text(found);
        EXPECT_EQ(shown, form.finds_space == c.space ? "(0, 1)" : "None")
            << form.pattern << " on U+" << std::hex << static_cast<std::uint32_t>(character);
      }
    }
  }
}

TEST(RePattern, HostilePatternTextsEndQuickly) {
  std::string braces;
  // A million "{1" pieces make a 2,000,000-byte pattern of unclosed repeat braces.
  for (int k = 0; k < 1000000; ++k) braces += "{1";
  const auto started = pytest::thread_cpu_time();
  const py::Result<PyValue> compiled = pyre::compile(braces);
  // The limit is measured in this thread's CPU time, so a busy machine does not make the test
  // fail.
  EXPECT_LT(pytest::thread_cpu_time() - started, pytest::work_limit(std::chrono::seconds(5)));
  // The engine may refuse a pattern this long; it must say so as an re.error.
  if (!compiled.ok()) {
    EXPECT_TRUE(compiled.error().message().starts_with("re.error: ")) << compiled.error().message();
  }
}

// Python's syntax as the engine must read it, shown by what matches.
TEST(RePattern, TranslatedSyntax) {
  struct Case {
    const char* pattern;
    pyre::MatchMode op;
    const char* subject;
    const char* expected;  // repr of span(), or None
  };
  // The table fixes these translations. "\Z" matches only at the very end, while "$" also matches
  // before a final newline. A "]" right after "[" or "[^" is a member of the class. Braces that
  // are not a valid count are literal text, and "{,3}" means 0 to 3 repeats. "\d", "\w" and "\b"
  // follow Unicode, so in "éb b" the first b is not at a word boundary and the match is at 3.
  const Case cases[] = {
      {"a\\Z", Search, "a", "(0, 1)"},
      {"a\\Z", Search, "a\n", "None"},
      {"a$", Search, "a\n", "(0, 1)"},
      {"a$", Search, "a\nb", "None"},
      {"a$", Search, "ba", "(1, 2)"},
      {"[]a]", FullMatch, "]", "(0, 1)"},
      {"[]a]", FullMatch, "a", "(0, 1)"},
      {"[]a]+", FullMatch, "a]b", "None"},
      {"[^]]", FullMatch, "x", "(0, 1)"},
      {"[^]]", FullMatch, "]", "None"},
      {"[[]", FullMatch, "[", "(0, 1)"},
      {"[\\]]", FullMatch, "]", "(0, 1)"},
      {"[[:alpha:]]", FullMatch, "a]", "(0, 2)"},  // no POSIX classes: "[" is a member
      {"[[:alpha:]]", FullMatch, "b", "None"},
      {"x{,3}", FullMatch, "xxx", "(0, 3)"},
      {"x{,3}", FullMatch, "", "(0, 0)"},
      {"x{,3}", FullMatch, "xxxx", "None"},
      {"x{2,}", FullMatch, "xxxxx", "(0, 5)"},
      {"x{2,}", FullMatch, "x", "None"},
      {"x{2}", FullMatch, "xx", "(0, 2)"},
      {"x{}", FullMatch, "x{}", "(0, 3)"},
      {"x{a}", FullMatch, "x{a}", "(0, 4)"},
      {"x{,}", FullMatch, "x{,}", "(0, 4)"},
      {"x{1,2,3}", FullMatch, "x{1,2,3}", "(0, 8)"},
      {"x{2", FullMatch, "x{2", "(0, 3)"},
      {"a}", FullMatch, "a}", "(0, 2)"},
      {"\\{\\$\\\\", FullMatch, "{$\\", "(0, 3)"},
      {"a.c", Search, "a\nc", "None"},
      {"^b", Search, "ab", "None"},
      {"\\d+", FullMatch, "\u0663\u0664", "(0, 2)"},
      {"\\w+", FullMatch, "\u00e9t\u00e9", "(0, 3)"},
      {"\\s", FullMatch, "\u00a0", "(0, 1)"},
      {"\\bb", Search, "\u00e9b b", "(3, 4)"},
      {"(?<=a)b", Search, "ab", "(1, 2)"},
      {"(a)\\1", FullMatch, "aa", "(0, 2)"},
      {"(?P<x>a)(?P=x)", FullMatch, "aa", "(0, 2)"},
      {"a+?", Search, "aaa", "(0, 1)"},
      {"a|ab", Search, "ab", "(0, 1)"},
  };
  for (const Case& c : cases) {
    // Spans are counted in characters, not UTF-8 bytes.
    py::Result<PyValue> found = pyre::match_op(pyre::pattern_of(pattern(c.pattern)), c.op, Str(c.subject), 0);
    const std::string shown = found.ok() && found.value().is_match()
                                  ? outcome_text(call_re_method(found.value(), "span", {}))
                                  : outcome_text(found);
    EXPECT_EQ(shown, c.expected) << c.pattern << " " << static_cast<int>(c.op) << " " << c.subject;
  }
}

TEST(ReOperations, MatchSearchFullmatchFromAPosition) {
  struct Case {
    const char* pattern;
    pyre::MatchMode op;
    const char* subject;
    std::int64_t pos;
    const char* expected;  // repr of span(), or None
  };
  // pos -5 is treated as 0, and pos 10 as the end of the text, giving the empty match (3, 3).
  // Match and FullMatch anchor at pos, but "^" still means the start of the text, and look-behind
  // still sees the characters before pos.
  const Case cases[] = {
      {"b", Search, "abc", 0, "(1, 2)"},
      {"b", Match, "abc", 0, "None"},
      {"ab", FullMatch, "abc", 0, "None"},
      {"abc", FullMatch, "abc", 0, "(0, 3)"},
      {"b", Match, "abc", 1, "(1, 2)"},
      {"c", Match, "abc", 1, "None"},
      {"bc", FullMatch, "abc", 1, "(1, 3)"},
      {"b", FullMatch, "abc", 1, "None"},
      {"c", Search, "abc", 1, "(2, 3)"},
      {"a", Search, "abc", 1, "None"},
      {"b", Search, "abc", -5, "(1, 2)"},
      {"", Search, "abc", 10, "(3, 3)"},
      {"^b", Match, "ab", 1, "None"},  // "^" is the start of the text, not of the search
      {"(?<=a)b", Match, "ab", 1, "(1, 2)"},
      {"\u00e9", Search, "a\u00e9", 0, "(1, 2)"},
      {"x", Match, "\u00e9\u00e9x", 2, "(2, 3)"},
      {"x", FullMatch, "\u00e9\u00e9x", 2, "(2, 3)"},
  };
  for (const Case& c : cases) {
    py::Result<PyValue> found = pyre::match_op(pyre::pattern_of(pattern(c.pattern)), c.op, Str(c.subject), c.pos);
    const std::string shown = found.ok() && found.value().is_match()
                                  ? outcome_text(call_re_method(found.value(), "span", {}))
                                  : outcome_text(found);
    EXPECT_EQ(shown, c.expected) << c.pattern << " " << static_cast<int>(c.op) << " " << c.subject << " from " << c.pos;
  }
  PyValue match = pyre::match_op(pyre::pattern_of(pattern("\u00e9")), Search, Str("ab\u00e9"), 0).value();
  // "é" is two bytes, but its span is (2, 3) because positions count characters.
  EXPECT_EQ(py::repr(match), "<re.Match object; span=(2, 3), match='\u00e9'>");
}

TEST(ReOperations, CatastrophicBacktrackingStopsWithAnError) {
  // A nested repeat followed by "$", with subjects ending in "!", forces the engine to try every
  // way of dividing the run of a's.
  const PyValue evil = pattern("(a+)+$");
  const auto subject = [](int run) { return Str(std::string(run, 'a') + "!"); };
  const auto started = pytest::thread_cpu_time();
  // The work doubles with each "a": 16 stay within the step limit, 20 need a few
  // million steps (the engine's own default would still allow them), 40 would not end.
  struct Case {
    py::Result<PyValue> result;
    const char* expected;
  };
  // Every call runs while the table is built, so the CPU check below covers all of them. The same
  // limit error comes through search, match, split and sub.
  const Case cases[] = {
      {call_re_method(evil, "search", {subject(16)}), "None"},
      {call_re_method(evil, "search", {subject(20)}), "Other: re.error: match limit exceeded"},
      {call_re_method(evil, "match", {subject(40)}), "Other: re.error: match limit exceeded"},
      {call_re_method(evil, "split", {subject(40)}), "Other: re.error: match limit exceeded"},
      {call_re_method(evil, "sub", {Str("-"), subject(40)}), "Other: re.error: match limit exceeded"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome_text(c.result), c.expected);
  EXPECT_LT(pytest::thread_cpu_time() - started, pytest::work_limit(std::chrono::seconds(5)));
}

TEST(ReOperations, Split) {
  struct Case {
    const char* pattern;
    const char* text;
    std::int64_t maxsplit;
    const char* expected;
  };
  // maxsplit 0 and -1 both split at every match, and 1 stops after the first. Captured groups are
  // put into the result, with None for a group that did not take part. Empty matches also split:
  // "x*" on "axbc" gives ['', 'a', '', 'b', 'c', ''].
  const Case cases[] = {
      {"[;,]\\s*", "a; b,c", 0, "['a', 'b', 'c']"},
      {"[;,]\\s*", "a; b,c", 1, "['a', 'b,c']"},
      {"[;,]\\s*", "a; b,c", -1, "['a', 'b', 'c']"},
      {"(;)|(,)", "a;b,c", 0, "['a', ';', None, 'b', None, ',', 'c']"},
      {"x", "abc", 0, "['abc']"},
      {"x*", "axbc", 0, "['', 'a', '', 'b', 'c', '']"},
      {",", "\u00e9,\u00e8", 0, "['\u00e9', '\u00e8']"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome_text(pyre::split(pyre::pattern_of(pattern(c.pattern)), c.text, c.maxsplit)), c.expected)
        << c.pattern;
}

TEST(ReOperations, SubWithTemplates) {
  struct Case {
    const char* pattern;
    const char* repl;
    const char* subject;
    const char* expected;
  };
  // Empty matches are replaced next to each other and at both ends. A group that did not take part
  // inserts nothing. "\g<+1>" and "\g<001>" both name group 1. Backslashes before characters other
  // than ASCII letters are kept. Template errors are raised only once a match needs the template.
  const Case cases[] = {
      {"x*", "-", "abxd", "'-a-b--d-'"},
      {"", "-", "ab", "'-a-b-'"},
      {"(a)", "\\1-\\g<0>", "xa", "'xa-a'"},
      {"a", "[\\0]", "bab", "'b[a]b'"},
      {"(?P<n>a)", "<\\g<n>>", "a", "'<a>'"},
      {"(a)", "\\g<+1>\\g<001>", "a", "'aa'"},
      {"(a)|(b)", "[\\2]", "a", "'[]'"},
      {"a", "\\n\\t\\\\\\a", "a", "'\\n\\t\\\\\\x07'"},
      {"a", "\\&", "a", "'\\\\&'"},
      {"a", "\\\u00e9", "a", "'\\\\\u00e9'"},
      {"a", "x\\", "a", "'x\\\\'"},
      {"z", "\\q", "abc", "'abc'"},  // template errors appear only at a match
      {"(a)", "\\12", "xa", "Other: re.error: invalid group reference 12"},
      {"(a)", "\\g<2>", "a", "Other: re.error: invalid group reference 2"},
      {"(a)", "\\g<-1>", "a", "Other: re.error: unknown group name '-1'"},
      {"(a)", "\\g<>", "a", "Other: re.error: unknown group name ''"},
      {"(a)", "\\g<1", "a", "Other: re.error: missing >"},
      {"(a)", "\\g>", "a", "Other: re.error: missing <"},
      {"a", "\\q", "a", "Other: re.error: bad escape \\q"},
      {"a", "\\b", "a", "Other: re.error: bad escape \\b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome_text(pyre::sub(pyre::pattern_of(pattern(c.pattern)), Str(c.repl), Str(c.subject))), c.expected)
        << c.pattern << " " << c.repl << " " << c.subject;
}

TEST(ReOperations, SubWithOtherReplacements) {
  const pyre::RePattern& a = pyre::pattern_of(pattern("a"));
  // With no match the replacement is never examined, so an int is accepted here. The next line
  // finds a match and raises the type error.
  EXPECT_EQ(outcome_text(pyre::sub(a, Int(1), Str("xyz"))), "'xyz'");
  EXPECT_EQ(outcome_text(pyre::sub(a, Int(1), Str("xaz"))), "Type: repl must be a str or a function");

  // The function gets the Match; str() of its result is inserted, numbers included.
  const PyValue start_of = py::new_function([](std::span<const PyValue> args) -> py::Result<PyValue> {
    if (args.size() != 1 || !args[0].is_match()) return PyError::type("one Match expected");
    return pyre::match_method(args[0], "start", {});
  });
  // "béaa" has a's at character positions 2 and 3, so the function's results 2 and 3 are turned
  // into text and give "bé23".
  EXPECT_EQ(outcome_text(pyre::sub(a, start_of, Str("b\u00e9aa"))), "'b\u00e923'");
  const PyValue failing =
      py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyError::value("no"); });
  // An error returned by the replacement function passes through sub unchanged.
  EXPECT_EQ(outcome_text(pyre::sub(a, failing, Str("a"))), "Value: no");
}

TEST(ReMatch, Methods) {
  const PyValue match =
      pyre::match_op(pyre::pattern_of(pattern("(?P<first>\u00e9)(b)?(c)")), Search, Str("x\u00e9c"), 0).value();
  struct Case {
    const char* method;
    std::vector<PyValue> args;
    const char* expected;
  };
  // Group numbers out of range, unknown names and a bool are all refused with an IndexError. The
  // argument to groups() stands in for groups that did not take part.
  const Case cases[] = {
      {"group", {}, "'\u00e9c'"},
      {"group", {Int(1)}, "'\u00e9'"},
      {"group", {Str("first")}, "'\u00e9'"},
      {"group", {Int(2)}, "None"},
      {"group", {Int(1), Int(3)}, "('\u00e9', 'c')"},
      {"group", {Int(1), Int(4)}, "Index: "},
      {"group", {Int(4)}, "Index: "},
      {"group", {Int(-1)}, "Index: "},
      {"group", {Str("second")}, "Index: "},
      {"group", {Bool(true)}, "Index: "},
      {"groups", {}, "('\u00e9', None, 'c')"},
      {"groups", {Str("x")}, "('\u00e9', 'x', 'c')"},
      {"start", {}, "1"},
      {"end", {}, "3"},
      {"span", {}, "(1, 3)"},
      {"start", {Int(3)}, "2"},
      {"end", {Str("first")}, "2"},
      {"start", {Int(2)}, "-1"},
      {"end", {Int(2)}, "-1"},
      {"span", {Int(2)}, "(-1, -1)"},
      {"span", {Int(9)}, "Index: "},
      {"bogus", {}, "Unsupported: Match.bogus"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome_text(call_re_method(match, c.method, c.args)), c.expected) << c.method;
  EXPECT_EQ(outcome_text(pyre::match_group(match, Str("first"))), "'\u00e9'");
  // whole_match gives character offsets and the matched text in one record.
  const pyre::MatchSpan whole = pyre::whole_match(match);
  EXPECT_EQ(whole.start, 1u);
  EXPECT_EQ(whole.end, 3u);
  EXPECT_EQ(whole.text, "\u00e9c");
}

TEST(ReMatch, GroupNamesOnAPatternWithoutNames) {
  const PyValue match = pyre::match_op(pyre::pattern_of(pattern("(a)")), Match, Str("a"), 0).value();
  // Asking for a name on a pattern without named groups is an IndexError, the same as for an
  // unknown name.
  EXPECT_EQ(outcome_text(call_re_method(match, "group", {Str("name")})), "Index: ");
}

TEST(RePatternMethods, ArgumentsAndNames) {
  const PyValue p = pattern("b");
  struct Case {
    const char* method;
    std::vector<PyValue> args;
    const char* expected;
  };
  // pos may be an int or a bool, but not a float. A missing argument names the method in its
  // message. fullmatch, findall and subn are reached by name but report Unsupported.
  const Case cases[] = {
      {"search", {Str("abc")}, "<re.Match object; span=(1, 2), match='b'>"},
      {"match", {Str("abc"), Int(1)}, "<re.Match object; span=(1, 2), match='b'>"},
      {"match", {Str("abc"), Bool(true)}, "<re.Match object; span=(1, 2), match='b'>"},
      {"split", {Str("abcbd"), Int(1)}, "['a', 'cbd']"},
      {"sub", {Str("-"), Str("abcb"), Int(1)}, "'a-c-'"},
      {"sub", {Str("-")}, "Type: sub()"},
      {"sub", {Str("-"), Int(5)}, "Type: a str is required"},
      {"match", {Int(5)}, "Type: a str is required"},
      {"search", {}, "Type: search()"},
      {"match", {}, "Type: match()"},
      {"split", {}, "Type: split()"},
      {"match", {Str("abc"), Flt(1.0)}, "Type: an integer is required"},
      {"fullmatch", {Str("b")}, "Unsupported: re.fullmatch"},
      {"findall", {Str("b")}, "Unsupported: re.findall"},
      {"subn", {}, "Unsupported: re.subn"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome_text(call_re_method(p, c.method, c.args)), c.expected) << c.method;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
