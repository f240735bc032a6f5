/*
 * Tests that reading an expression tree from JSON builds the expected node for each form, and that
 * each kind of bad input gives the expected error text. The helpers tree_shape and tree_shapes
 * print a tree in a compact text form, so one expected string can state the whole structure. The
 * two tests feed JSON text through json::parse and expr::node_from_json. The first test compares
 * the printed shape of each result. The second compares only the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "zelq/model/expr.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/msg.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A compact rendering of a tree, so that a case states the whole expected structure.
std::string tree_shape(const expr::ExprNode& node);

// Joins the shapes of a node list with commas and no spaces, so an empty list prints as nothing
// and a Sum with no terms reads "+[]".
std::string tree_shapes(const std::vector<expr::ExprNode>& nodes) {
  std::string out;
  for (const auto& node : nodes) {
    if (!out.empty()) out += ',';
    out += tree_shape(node);
  }
  return out;
}

// Calls itself through tree_shapes and the Power branch, so the whole tree is printed depth first.
// Every number goes through float_text, which the expected shapes show printing 2 as "2.0".
std::string tree_shape(const expr::ExprNode& node) {
  using json::float_text;
  // Each overload handles one alternative of node.form. If expr::ExprNode gains a form without an
  // overload here, the std::visit call no longer compiles.
  struct Visitor {
    std::string operator()(const expr::Number& n) { return msg::fill("N{}", float_text(n.value)); }
    std::string operator()(const expr::Rational& q) {
      return msg::fill("Q{}/{}", float_text(q.numerator), float_text(q.denominator));
    }
    std::string operator()(const expr::Complex& c) { return msg::fill("C{},{}", float_text(c.re), float_text(c.im)); }
    std::string operator()(const expr::Symbol& s) { return msg::fill("S'{}'", s.name); }
    std::string operator()(const expr::Sum& s) { return msg::fill("+[{}]", tree_shapes(s.terms)); }
    std::string operator()(const expr::Product& p) { return msg::fill("*[{}]", tree_shapes(p.factors)); }
    std::string operator()(const expr::Power& p) {
      return msg::fill("^[{},{}]", tree_shape(*p.base), tree_shape(*p.exponent));
    }
    std::string operator()(const expr::Func& f) {
      // Prints both the enum value and the name, because one name can map to more than one kind;
      // LambertW appears as F14 and as F15 depending on its branch argument.
      return msg::fill("F{}:{}[{}]", static_cast<int>(f.kind), expr::func_name(f.kind), tree_shapes(f.args));
    }
  };
  // Visitor has no state, so a fresh one is built for each node, including each recursive call.
  return std::visit(Visitor{}, node.form);
}

TEST(ExprNodes, ReadsEveryForm) {
  struct Case {
    const char* json;
    const char* shape;
  };
  // Several cases pin down precedence and fallbacks. "n" wins over "s". A "k" or "q" that is not
  // of the expected JSON type falls through to "s". A denominator that is not a number, or is
  // missing, reads as 1. A null or overflowing complex part reads as 0. A power given three
  // entries keeps the last two.
  const Case cases[] = {
      {R"({"n": 2, "s": "x"})", "N2.0"},
      {R"({"n": -1.5e-3})", "N-0.0015"},
      {R"({"k": "pi"})", "N3.141592653589793"},
      {R"({"k": "e"})", "N2.718281828459045"},
      {R"({"k": 3, "s": "x"})", "S'x'"},
      {R"({"q": [1, "x"]})", "Q1.0/1.0"},
      {R"({"q": [1, 0]})", "Q1.0/0.0"},
      {R"({"q": [3]})", "Q3.0/1.0"},
      {R"({"q": 5, "s": "y"})", "S'y'"},
      {R"({"c": [null, 2]})", "C0.0,2.0"},
      {R"({"c": [1e400, 2]})", "C0.0,2.0"},
      {R"({"s": ""})", "S''"},
      {R"({"+": []})", "+[]"},
      {R"({"*": []})", "*[]"},
      {R"({"*": [{"k": "pi"}, {"^": [{"s": "r"}, {"n": 2}]}]})", "*[N3.141592653589793,^[S'r',N2.0]]"},
      {R"({"^": [{"n": 9}, {"n": 2}, {"n": 3}]})", "^[N2.0,N3.0]"},
      {R"({"f": "sin", "a": [{"s": "x"}]})", "F0:sin[S'x']"},
      {R"({"f": "Abs", "a": []})", "F10:Abs[]"},
      {R"({"f": "tanh", "a": [{"s": "x"}]})", "F13:tanh[S'x']"},
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", "F14:LambertW[S'x']"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})", "F14:LambertW[S'x',N0.0]"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", "F15:LambertW[S'x',N-1.0]"},
  };
  // ASSERT stops at the first case that fails to parse, so the error text printed is the one for
  // that case.
  for (const Case& c : cases) {
    auto node = expr::node_from_json(json::parse(c.json).value());
    ASSERT_TRUE(node.ok()) << c.json << ": " << node.error().text;
    EXPECT_EQ(tree_shape(node.value()), c.shape) << c.json;
  }
}

// The expected texts name the innermost fault even in nested input, as with the unknown constant
// "tau" three levels down. A non-string function name gives the message with an empty name after
// it.
TEST(ExprNodes, FailureMessages) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "an expression node must be an object"},
      {"null", "an expression node must be an object"},
      {"{}", "unknown expression node"},
      {R"({"n": 1e400})", "bad number"},
      {R"({"n": "2"})", "bad number"},
      {R"({"k": "E"})", "unknown constant E"},
      {R"({"c": 5})", "bad complex"},
      {R"({"s": 1})", "bad symbol"},
      {R"({"+": {}})", "bad list"},
      {R"({"*": [{"s": "x"}, 3]})", "an expression node must be an object"},
      {R"({"+": [{"*": [{"^": [{"k": "tau"}, {"n": 2}]}]}]})", "unknown constant tau"},
      {R"({"^": [{"n": 2}]})", "bad power"},
      {R"({"f": "ln", "a": [{"s": "x"}]})", "unsupported function ln"},
      {R"({"f": 7, "a": []})", "unsupported function "},
      {R"({"f": "sin"})", "unknown expression node"},
      {R"({"a": []})", "unknown expression node"},
      {R"({"f": "cos", "a": {"s": "x"}})", "bad list"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2e20}]})", "unsupported LambertW branch -200000000000000000000"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "b"}]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, 5]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
  };
  for (const Case& c : cases) {
    auto node = expr::node_from_json(json::parse(c.json).value());
    ASSERT_FALSE(node.ok()) << c.json;
    EXPECT_EQ(node.error().text, c.error) << c.json;
  }
  // node_list rejects a non-array on its own, giving the same "bad list" text that a Sum or a Func
  // argument list reports.
  EXPECT_EQ(expr::node_list(json::parse("{}").value()).error().text, "bad list");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
