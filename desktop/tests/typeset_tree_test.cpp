/*
 * Runs typeset::check_node on trees parsed from JSON text and compares the first error it reports
 * with an expected string, or with "" when the tree passes. A known kind with the wrong number of
 * arguments is reported as an unknown node, along with the count.
 */
#include <gtest/gtest.h>

#include "velmor/typeset/tree.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Each tree as the catalogue writes it, and the first defect the check reports ("" for
// a well-formed tree).
TEST(FormulaTree, CheckReportsTheFirstDefect) {
  struct Case {
    const char* tree;
    const char* error;
  };
  // Extra trailing arguments, such as "anything" after a root or "no bar" after a fraction, still
  // pass, and so do null limits and empty rows or groups.
  const Case cases[] = {
      {R"~(["g",[["_",["i","R"],["g",[["n","1"]]]],["o","="],["f",["i","a"],["i","b"]]]])~", ""},
      {R"~(["^_",["i","R"],["g",[["i","E"]]],["r","′"]])~", ""},
      {R"~(["g",[]])~", ""},
      {R"~(["L","∑",null,null])~", ""},
      {R"~(["L","∫",["g",[["i","i"]]],["n","1"]])~", ""},
      {R"~(["s",0.17])~", ""},
      {R"~(["q",["i","x"],["n","3"],"anything"])~", ""},
      {R"~(["f",["i","a"],["i","b"],"no bar"])~", ""},
      {R"~(["d","(",")",["i","x"]])~", ""},
      {R"~(["a","hat",["i","x"]])~", ""},
      {R"~(["m",[[["i","a"],["n","1"]],[]],"{","","l"])~", ""},
      {R"~(["i"])~", "i: text"},
      {R"~(["i",5])~", "i: text"},
      {R"~(["t",null])~", "t: text"},
      {R"~(["f",["i","a"]])~", "unknown node f with 1 arguments"},
      {R"~(["^",["i","a"]])~", "unknown node ^ with 1 arguments"},
      {R"~(["_",["i","a"],["i","b"],["i","c"]])~", "unknown node _ with 3 arguments"},
      {R"~(["x",1])~", "unknown node x with 1 arguments"},
      {R"~(["∑"])~", "unknown node ∑ with 0 arguments"},
      {R"~([])~", "not a node: []"},
      {R"~([1,2])~", "not a node: [1,2]"},
      {R"~(7)~", "not a node: 7"},
      {R"~("g")~", R"(not a node: "g")"},
      {R"~(["s","2"])~", "s: em"},
      {R"~(["s",1e999])~", "s: em"},
      {R"~(["g",[["i","x"],5]])~", "not a node: 5"},
      {R"~(["g",["i","x"]])~", "not a node: \"i\""},
      {R"~(["g","row"])~", "g: row"},
      {R"~(["m",[5],"{",""])~", "m: row"},
      {R"~(["m",{},"{",""])~", "m: rows"},
      {R"~(["m",[["i","a"]],"{",""])~", "not a node: \"i\""},
      {R"~(["m",[],"{",3])~", "m: text"},
      {R"~(["m",[[["q"]]],"{",3])~", "unknown node q with 0 arguments"},
      {R"~(["d","(",3,["i"]])~", "d: text"},
      {R"~(["L",1,null,null])~", "L: text"},
      {R"~(["a",null,["i","x"]])~", "a: text"},
      {R"~(["f",["i"],["i",1]])~", "i: text"},
      {R"~(["g",[["i","a"],["f",["n","1"],["i",2]]]])~", "i: text"},
  };
  // Only the first defect counts: ["f",["i"],["i",1]] has two bad parts but expects a single "i:
  // text".
  for (const Case& c : cases) {
    // value() unwraps the parse result, so every case's text must parse as JSON; the error is
    // compared by its text alone.
    const typeset::Check result = typeset::check_node(json::parse(c.tree).value());
    EXPECT_EQ(result.ok() ? "" : result.error().text, c.error) << c.tree;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
