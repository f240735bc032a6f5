/*
 * Checks the two text readers for Boolean inputs. parse_bool_assignments turns a list such as
 * "P=1, q=0" into entries that assignment_truth then reads against the same text.
 * parse_bool_formula checks a formula lexically and reports its distinct variable names with the
 * byte span of every occurrence. Both readers refuse by returning an empty optional, and the table
 * cases pin down which spellings, separators and sizes each one accepts.
 */
#include "zelq/figures/plan/booleans.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace VELMOR_TEST_FILE {

// "name=true name=false" from a reading, or "none".
std::string assignments(std::string_view text) {
  // assignment_truth takes the original text along with the entry because the entry holds its
  // value as a span into that text, as the span check at the end of the test shows.
  const auto entries = figures::parse_bool_assignments(text);
  if (!entries) return "none";
  std::string out;
  for (const figures::BoolAssignment& entry : *entries) {
    if (!out.empty()) out += ' ';
    out += entry.name + "=" + (figures::assignment_truth(text, entry) ? "true" : "false");
  }
  return out;
}

TEST(BoolAssignments, ReadsListsAndRefusesEverythingElse) {
  // Up to six assignments are accepted. Names must be distinct and are case-sensitive, so a and A
  // differ. Values may be 1, 0, true, false, t or f in any case, with = or : before them, and
  // blanks, commas or semicolons between entries. A repeated name, a seventh entry, a vertical
  // tab, or a value running into the next name refuses the whole list. An underscore may start the
  // next name right after a value.
  const std::pair<std::string, std::string> cases[] = {
      {"P=1, q=0", "P=true q=false"},
      {"x = TRUE; y: f", "x=true y=false"},
      {"a=tRuE", "a=true"},
      {"a=1 A=0", "a=true A=false"},
      {"a=1;b=0;", "a=true b=false"},
      {"a=1_b=0", "a=true _b=false"},
      {"a=1,b=0,c=1,d=0,e=1,f=0", "a=true b=false c=true d=false e=true f=false"},
      {"a=1,b=0,c=1,d=0,e=1,f=0,g=1", "none"},
      {"a=1,a=0", "none"},
      {"a=yes", "none"},
      {"a=2", "none"},
      {"a=", "none"},
      {"=1", "none"},
      {"1a=1", "none"},
      {"a b=1", "none"},
      {"a ,= 1", "none"},
      {"a=1.b=0", "none"},
      {"a=1b=0", "none"},
      {"", "none"},
      {" ,; ", "none"},
      {"a=1\vb=0", "none"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(assignments(text), expected) << text;

  // Spans are byte offsets with an exclusive end and cover the value only: "True" sits at 4 to 8
  // and "0" at 12 to 13.
  const auto spans = figures::parse_bool_assignments("A = True, B=0");
  ASSERT_TRUE(spans.has_value());
  EXPECT_EQ(*spans, (std::vector<figures::BoolAssignment>{{"A", 4, 8}, {"B", 12, 13}}));
}

// "names | start-end:name ..." from a reading, or "none".
std::string formula(std::string_view text) {
  const auto read = figures::parse_bool_formula(text);
  if (!read) return "none";
  std::string out;
  // names lists each variable once in order of first appearance, while occurrences repeat it, so
  // "a & a" prints one name and two spans.
  for (const std::string& name : read->names) out += name + " ";
  out += "|";
  for (const figures::VariableOccurrence& o : read->occurrences)
    out += " " + std::to_string(o.start) + "-" + std::to_string(o.end) + ":" + o.name;
  return out;
}

TEST(BoolFormula, LexicalCheckWithVariableSpans) {
  // The check is lexical, so an unbalanced bracket or a misplaced operator passes. A lone variable
  // is refused, and so is a formula without variables, a seventh distinct name, a constant other
  // than 1, operators such as <=, <, -, =, +, a non-ASCII letter, and malformed UTF-8. No-break
  // spaces and vertical tabs count as blanks, and 1 directly before _ reads as the constant
  // followed by a name.
  const std::pair<std::string, std::string> cases[] = {
      {"a & a", "a | 0-1:a 4-5:a"},
      {"a and b", "a b | 0-1:a 6-7:b"},
      {"B and a", "B a | 0-1:B 6-7:a"},
      {"x1 -> x2", "x1 x2 | 0-2:x1 6-8:x2"},
      {"\xC2\xAC" "a \xE2\x88\xA8 b", "a b | 2-3:a 8-9:b"},  // ¬a ∨ b: byte offsets
      {"a b and", "a b | 0-1:a 2-3:b"},
      {"a\xC2\xA0" "and\xC2\xA0" "b", "a b | 0-1:a 8-9:b"},  // no-break spaces
      {"a\vor b", "a b | 0-1:a 5-6:b"},
      {"a AND b", "a b | 0-1:a 6-7:b"},
      {"a Implies b", "a b | 0-1:a 10-11:b"},
      {"a => b", "a b | 0-1:a 5-6:b"},
      {"a <-> b", "a b | 0-1:a 6-7:b"},
      {"a <=> b", "a b | 0-1:a 6-7:b"},
      {"!a", "a | 1-2:a"},
      {"1 and a", "a | 6-7:a"},
      {"(a or b", "a b | 1-2:a 6-7:b"},
      {"1_ | a", "_ a | 1-2:_ 5-6:a"},
      {"a", "none"},
      {"true and false", "none"},
      {"a <= b", "none"},
      {"a < b", "none"},
      {"a - b", "none"},
      {"a = b", "none"},
      {"a + b", "none"},
      {"2 and a", "none"},
      {"10 and a", "none"},
      {"1.0 and a", "none"},
      {"\xC3\xA4 and b", "none"},
      {"a & b & c & d & e & f & g", "none"},
      {"a & a & a & a & a & a & a", "a | 0-1:a 4-5:a 8-9:a 12-13:a 16-17:a 20-21:a 24-25:a"},
      {"a & \xC3", "none"},  // malformed UTF-8
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(formula(text), expected) << text;
}

TEST(BooleanReaders, FourHundredBytesAtMost) {
  // Both readers take at most 400 bytes, and trailing blanks count toward the limit: exactly 400
  // is accepted, and one more blank refuses the text.
  std::string assignment_list = "a=1";
  assignment_list += std::string(397, ' ');
  std::string formula_text = "a & b" + std::string(395, ' ');
  ASSERT_EQ(assignment_list.size(), 400u);
  ASSERT_EQ(formula_text.size(), 400u);
  EXPECT_TRUE(figures::parse_bool_assignments(assignment_list).has_value());
  EXPECT_TRUE(figures::parse_bool_formula(formula_text).has_value());
  EXPECT_FALSE(figures::parse_bool_assignments(assignment_list + " ").has_value());
  EXPECT_FALSE(figures::parse_bool_formula(formula_text + " ").has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
