/*
 * Tests the symbolic calculus operations: differentiation, substitution, expansion, subterm search
 * and numeric evaluation. Most results are checked either by their printed text through
 * expr_to_string or by their exact canonical structure through shape. The bounded forms of diff
 * and expand are checked with expect_refused_just_below: the unbounded result's tree size must be
 * just enough and one node fewer must be refused. Expansion is also checked against a reference
 * built here from the canonical constructors alone, by repeated term-by-term products, so the
 * expander must agree node for node with what make_mul and make_add would build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "support/sym_shape.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/sym/calculus.hpp"
#include "zelq/sym/numeric.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using sym::FuncKind;

// An expression and its expected printed text; unlike ShapeCase it checks what expr_to_string
// writes, not the tree's structure.
struct ResultText {
  const char* label;
  SymExpr expr;
  const char* text;
};

// Each failing case reports its label, since the tables hold many similar expressions.
void expect_result_texts(const std::vector<ResultText>& cases) {
  for (const ResultText& c : cases) EXPECT_EQ(sym::expr_to_string(c.expr), c.text) << c.label;
}

// Differentiates in x unless another name is given, with no node bound.
SymExpr d(const SymExpr& e, const char* v = "x") { return sym::diff(e, v); }

using BoundedForm = std::function<std::optional<SymExpr>(std::size_t max_nodes)>;

// A bound of exactly the full result's size gives that result; one node less gives none.
void expect_refused_just_below(const char* label, const SymExpr& full, const BoundedForm& bounded) {
  // The full result's own node count is the tightest bound it can meet, so the bounded call must
  // succeed here and build a tree of the same shape, not merely the same text.
  const std::optional<SymExpr> at_size = bounded(full.tree_size());
  ASSERT_TRUE(at_size.has_value()) << label;
  EXPECT_EQ(shape(*at_size), shape(full)) << label;
  // One node fewer must give no result at all, which shows the bound is checked against the result
  // actually built and not against a looser estimate.
  EXPECT_FALSE(bounded(full.tree_size() - 1).has_value()) << label;
}

// A variable other than the expression's gives 0, as in "x*y in z" and "sin(y)"; the derivative of
// zoo is nan, not 0.
TEST(Derivative, Rules) {
  expect_result_texts({
      {"x**3", d(pw(x(), n(3))), "3*x**2"},
      {"x*y", d(mul({x(), y()})), "y"},
      {"x*y in z", d(mul({x(), y()}), "z"), "0"},
      {"2**x", d(pw(n(2), x())), "2**x*log(2)"},
      {"x**x", d(pw(x(), x())), "(log(x) + 1)*x**x"},
      {"sin(x**2)", d(fn(FuncKind::Sin, pw(x(), n(2)))), "2*x*cos(x**2)"},
      {"cos(x)", d(fn(FuncKind::Cos, x())), "-sin(x)"},
      {"tan(x)", d(fn(FuncKind::Tan, x())), "tan(x)**2 + 1"},
      {"sec(x)", d(fn(FuncKind::Sec, x())), "tan(x)*sec(x)"},
      {"csc(x)", d(fn(FuncKind::Csc, x())), "-csc(x)*cot(x)"},
      {"acos(x)", d(fn(FuncKind::Acos, x())), "-1/sqrt(-x**2 + 1)"},
      {"tanh(x)", d(fn(FuncKind::Tanh, x())), "-tanh(x)**2 + 1"},
      {"exp(2*x)", d(fn(FuncKind::Exp, mul({n(2), x()}))), "2*exp(2*x)"},
      {"log(x)", d(fn(FuncKind::Log, x())), "1/x"},
      {"Abs(x)", d(fn(FuncKind::Abs, x())), "x/Abs(x)"},
      {"atan(x)", d(fn(FuncKind::Atan, x())), "1/(x**2 + 1)"},
      {"asin(x)", d(fn(FuncKind::Asin, x())), "1/sqrt(-x**2 + 1)"},
      {"zoo", d(zoo()), "nan"},
      {"pi", d(pi()), "0"},
      {"sin(y)", d(fn(FuncKind::Sin, y())), "0"},
  });
}

// For each expression the unbounded derivative sets the bound that the bounded diff is held to.
TEST(Derivative, BoundedFormChecksEachResultItBuilds) {
  const SymExpr cases[] = {
      pw(x(), x()),
      fn(FuncKind::Sin, pw(x(), n(2))),
      mul({x(), fn(FuncKind::Sin, x())}),
      // The product rule's terms hold more nodes than the derivative until they merge.
      sym::expand(pw(add({x(), fn(FuncKind::Exp, x()), y()}), n(5))),
  };
  // The lambda holds e by reference into the array, which outlives each call made through it.
  for (const SymExpr& e : cases) {
    expect_refused_just_below(sym::expr_to_string(e).c_str(), d(e),
                              [&e](std::size_t max_nodes) { return sym::diff(e, "x", max_nodes); });
  }
}

// Substitution replaces every name at once, so swapping x and y leaves x + y unchanged; of two
// pairs for the same name the first applies; results are rebuilt canonically, so x**2 at 2 is 4
// and x**(1/2) prints as sqrt(x).
TEST(Substitution, IsSimultaneousAndCanonical) {
  const SymExpr sum = add({x(), y()});
  // Builds one substitution from a name, held in a Shared string, and its replacement value.
  auto pair = [](const char* name, SymExpr value) { return sym::SubsPair{sym::Shared<std::string>(name), value}; };
  expect_result_texts({
      {"x -> 1", sym::subs(sum, {pair("x", n(1))}), "y + 1"},
      {"x <-> y", sym::subs(sum, {pair("x", y()), pair("y", x())}), "x + y"},
      {"the first pair wins", sym::subs(sum, {pair("x", n(1)), pair("x", n(2))}), "y + 1"},
      {"x**2, x -> 2", sym::subs(pw(x(), n(2)), {pair("x", n(2))}), "4"},
      {"sin(x), x -> 0", sym::subs(fn(FuncKind::Sin, x()), {pair("x", n(0))}), "0"},
      {"x**y, y -> 1/2", sym::subs(pw(x(), y()), {pair("y", q(1, 2))}), "sqrt(x)"},
  });
}

// Powers of sums are multiplied out only up to exponent 64, so the power 65 stays as written;
// negative and fractional exponents are also kept as powers, while expansion still reaches inside
// products and function arguments.
TEST(Expansion, ProductsAndPowersOfSums) {
  const SymExpr x1 = add({x(), n(1)});
  expect_result_texts({
      {"(x + 1)(x - 1)", sym::expand_product(x1, add({x(), n(-1)})), "x**2 - 1"},
      {"x * 3", sym::expand_product(x(), n(3)), "3*x"},
      {"(x + 1)**2", sym::expand(pw(x1, n(2))), "x**2 + 2*x + 1"},
      {"(x + 1)**65", sym::expand(pw(x1, n(65))), "(x + 1)**65"},
      {"(x + 1)**-1", sym::expand(pw(x1, n(-1))), "1/(x + 1)"},
      {"(x + 1)**(1/2)", sym::expand(pw(x1, q(1, 2))), "sqrt(x + 1)"},
      {"x*(y + 1)", sym::expand(mul({x(), add({y(), n(1)})})), "x*y + x"},
      {"sin(x*(y + 1))", sym::expand(fn(FuncKind::Sin, mul({x(), add({y(), n(1)})}))), "sin(x*y + x)"},
      {"2*(x + 1)**2", sym::expand(mul({n(2), pw(x1, n(2))})), "2*x**2 + 4*x + 2"},
  });
  // Exactly 64 is multiplied out.
  EXPECT_EQ(sym::expr_to_string(sym::expand(pw(x1, n(64)))).substr(0, 16), "x**64 + 64*x**63");
}

// A sum's terms, or any other expression as a list of one term, so that a non-sum is multiplied as
// a single term.
std::vector<SymExpr> add_terms_of(const SymExpr& x) {
  return x.is(sym::ExprKind::Add) ? *x.as_add().terms : std::vector{x};
}

// a * b multiplied out as the canonical constructors give it: each product of a term of
// a with a term of b formed as an expression, and their sum.
SymExpr product_of_terms(const SymExpr& a, const SymExpr& b) {
  // One product per pair of terms; with a of 2 terms and b of 3 terms this holds 6 products before
  // collection.
  std::vector<SymExpr> products;
  for (const SymExpr& ai : add_terms_of(a)) {
    // Each pair goes through mul, so like bases join and numbers fold in each product before the
    // sum sees it.
    for (const SymExpr& bj : add_terms_of(b)) products.push_back(mul({ai, bj}));
  }
  // add then collects coinciding products and drops those that cancel, as in (x - y)(x + y).
  return add(std::move(products));
}

// The power as the sum multiplied by itself n times over, one canonical product at a time.
SymExpr repeated_power(const SymExpr& sum, int power) {
  // Starting at 1 makes power 0 give 1 and power 1 give the sum's terms each times 1, which mul
  // reduces back to the terms.
  SymExpr product = n(1);
  // Each step multiplies the running product by the sum once, so (x + 1)**2 is (1*x + 1*1) times
  // (x + 1), collected.
  for (int i = 0; i < power; ++i) product = product_of_terms(product, sum);
  return product;
}

// Turns a double into an exact rational number via float_to_ratio, unwrapping its result with
// value(); the inputs here are ordinary finite doubles such as 2.5 and 0.1.
SymExpr exact_float(double value) { return SymExpr::number(pyfrac::float_to_ratio(value).value()); }

// Powers from 0 to 64 over many kinds of terms, each checked against repeated_power by shape.
TEST(Expansion, PowersOfSumsAreTheRepeatedProducts) {
  struct Case {
    const char* label;
    SymExpr sum;
    int power;
  };
  const SymExpr x1 = add({x(), n(1)});
  const SymExpr root_x = pw(x(), q(1, 2));
  const SymExpr exp_x = fn(FuncKind::Exp, x());
  const Case cases[] = {
      {"(x + 1)**0", x1, 0},
      {"(x + 1)**1", x1, 1},
      {"(x + 1)**2", x1, 2},
      {"(x + y + z + 1)**9", add({x(), y(), z(), n(1)}), 9},
      {"(x - y)**7", add({x(), mul({n(-1), y()})}), 7},
      {"(x + y)**64", add({x(), y()}), 64},
      {"(2*x + 3)**30", add({mul({n(2), x()}), n(3)}), 30},
      {"(x**2 + y/2 + 3)**5", add({pw(x(), n(2)), mul({q(1, 2), y()}), n(3)}), 5},
      {"(-x - 2*y + 3/7)**9", add({mul({n(-1), x()}), mul({n(-2), y()}), q(3, 7)}), 9},
      {"(x/3 + y/5 + z/7)**8", add({mul({q(1, 3), x()}), mul({q(1, 5), y()}), mul({q(1, 7), z()})}), 8},
      {"(2.5*x + y)**4, from floats", add({mul({exact_float(2.5), x()}), y()}), 4},
      {"(0.1*x + 0.2)**3, from floats", add({mul({exact_float(0.1), x()}), exact_float(0.2)}), 3},
      {"(x + y**3 + z*w)**6", add({x(), pw(y(), n(3)), mul({z(), sy("w")})}), 6},
      {"(x**2*y - x*y**2 + 3)**4", add({mul({pw(x(), n(2)), y()}), mul({n(-1), x(), pw(y(), n(2))}), n(3)}), 4},
      // Products that coincide, are collected, and cancel.
      {"(x + x**2 + x**3)**8", add({x(), pw(x(), n(2)), pw(x(), n(3))}), 8},
      {"(1 + x + x**2 + x**3 + x**4)**12", add({n(1), x(), pw(x(), n(2)), pw(x(), n(3)), pw(x(), n(4))}), 12},
      {"(1 + 2*x - 2*x**2)**2", add({n(1), mul({n(2), x()}), mul({n(-2), pw(x(), n(2))})}), 2},
      // Multinomial coefficients past 64 bits (the largest near 10^29).
      {"(1 + x + x**2)**64", add({n(1), x(), pw(x(), n(2))}), 64},
      // Its cube has no x**2 and no x**7, which drop out of the partial products.
      {"(1 + x - x**2 - x**3)**11", add({n(1), x(), mul({n(-1), pw(x(), n(2))}), mul({n(-1), pw(x(), n(3))})}), 11},
      {"(1 + 2*x + 3*x**2 - x**3/2)**10",
       add({n(1), mul({n(2), x()}), mul({n(3), pw(x(), n(2))}), mul({q(-1, 2), pw(x(), n(3))})}), 10},
      {"(x + 1/x)**6", add({x(), pw(x(), n(-1))}), 6},
      {"(sqrt(x) + x)**6", add({root_x, x()}), 6},
      {"(sqrt(x) + x**(1/3) + 1)**5", add({root_x, pw(x(), q(1, 3)), n(1)}), 5},
      {"(x**(1/3) + y**(2/3) - 1)**4", add({pw(x(), q(1, 3)), pw(y(), q(2, 3)), n(-1)}), 4},
      {"(pi*x + pi**2)**3", add({mul({pi(), x()}), pw(pi(), n(2))}), 3},
      {"(sin(x) + cos(x))**4", add({fn(FuncKind::Sin, x()), fn(FuncKind::Cos, x())}), 4},
      {"(sin(x)**2 + log(x))**3", add({pw(fn(FuncKind::Sin, x()), n(2)), fn(FuncKind::Log, x())}), 3},
      // Powers of E, joined by adding exponents.
      {"(exp(x) + x + 1)**4", add({fn(FuncKind::Exp, x()), x(), n(1)}), 4},
      {"(E + x)**3", add({e(), x()}), 3},
      {"(exp(x) + exp(2*x) + exp(-x) + x)**5",
       add({exp_x, fn(FuncKind::Exp, mul({n(2), x()})), fn(FuncKind::Exp, mul({n(-1), x()})), x()}), 5},
      {"(E + exp(x + 1) + x*exp(-x) + y)**4",
       add({e(), fn(FuncKind::Exp, x1), mul({x(), fn(FuncKind::Exp, mul({n(-1), x()}))}), y()}), 4},
      {"(3*x/2 + sqrt(y) + y + exp(x))**6", add({mul({q(3, 2), x()}), pw(y(), q(1, 2)), y(), exp_x}), 6},
      // Factors whose products merge otherwise than by adding exponents.
      {"(sqrt(2) + x)**5", add({pw(n(2), q(1, 2)), x()}), 5},
      {"(exp(log(x) - y) + exp(y) + x)**3", add({fn(FuncKind::Exp, add({fn(FuncKind::Log, x()), mul({n(-1), y()})})), fn(FuncKind::Exp, y()), x()}), 3},
      {"(Abs(x) + x)**3", add({fn(FuncKind::Abs, x()), x()}), 3},
      {"(x**y + x)**3", add({pw(x(), y()), x()}), 3},
      {"(sqrt(x + 1) + y)**4", add({pw(x1, q(1, 2)), y()}), 4},
      {"(x**(2**50) + x)**2", add({pw(x(), big(mpz_class(1) << 50)), x()}), 2},
  };
  // The expected shape comes only from the canonical constructors, independently of the expander.
  for (const Case& c : cases) {
    const std::string expected = shape(repeated_power(c.sum, c.power));
    const SymExpr power = pw(c.sum, n(c.power));
    // The unbounded expansion fixes both the shape to match and the node count used as the bound
    // below.
    const SymExpr full = sym::expand(power);
    EXPECT_EQ(shape(full), expected) << c.label;
    // Bounded by its own size, a power with more products than that is formed step by step.
    const std::optional<SymExpr> bounded = sym::expand(power, full.tree_size());
    ASSERT_TRUE(bounded.has_value()) << c.label;
    // The bounded expansion at exactly that size must reach the same tree, including the cases
    // whose intermediate products are larger.
    EXPECT_EQ(shape(*bounded), expected) << c.label;
  }
}

// Products of sums of monomials are formed on the exponents; others term by term.
TEST(Expansion, ProductsOfSumsAreTheTermByTermProducts) {
  // Two factors to multiply out; either may be a sum or a single term.
  struct Case {
    const char* label;
    SymExpr a, b;
  };
  const SymExpr exp_x = fn(FuncKind::Exp, x());
  const Case cases[] = {
      {"(x + 1)**3 * (x - y)", sym::expand(pw(add({x(), n(1)}), n(3))), add({x(), mul({n(-1), y()})})},
      {"(x - y)(x + y), cancelling", add({x(), mul({n(-1), y()})}), add({x(), y()})},
      {"(x/2 + sqrt(x))(x**(1/3) - 3/4)", add({mul({q(1, 2), x()}), pw(x(), q(1, 2))}), add({pw(x(), q(1, 3)), q(-3, 4)})},
      {"(exp(x) + E)(exp(-x) + x*exp(2*x))", add({exp_x, e()}),
       add({fn(FuncKind::Exp, mul({n(-1), x()})), mul({x(), fn(FuncKind::Exp, mul({n(2), x()}))})})},
      {"(sin(x) + pi)(sin(x)**-1 - pi)", add({fn(FuncKind::Sin, x()), pi()}),
       add({pw(fn(FuncKind::Sin, x()), n(-1)), mul({n(-1), pi()})})},
      {"3x * (y + 1)", mul({n(3), x()}), add({y(), n(1)})},
      {"2 * 3", n(2), n(3)},
      {"(sqrt(2) + x)(sqrt(2) - x), term by term", add({pw(n(2), q(1, 2)), x()}),
       add({pw(n(2), q(1, 2)), mul({n(-1), x()})})},
  };
  // expand_product must equal the term-by-term reference whether it works on exponents or term by
  // term, as the cases with sqrt(2) need.
  for (const Case& c : cases) {
    EXPECT_EQ(shape(sym::expand_product(c.a, c.b)), shape(product_of_terms(c.a, c.b))) << c.label;
  }
}

// Each case is refused one node below its own expanded size and accepted at it; the annotations
// name which expansion path each takes.
TEST(Expansion, BoundedFormChecksEachResultItBuilds) {
  const SymExpr cases[] = {
      pw(add({x(), n(1)}), n(2)),                                                // distinct products
      pw(add({n(1), x(), pw(x(), n(2))}), n(3)),                                 // coinciding products
      pw(add({n(1), x(), pw(x(), n(2)), pw(x(), n(3)), pw(x(), n(4))}), n(12)),  // 1,820 of them: by steps
      pw(add({pw(n(2), q(1, 2)), x()}), n(3)),                                   // repeated multiplication
      mul({add({x(), n(1)}), add({y(), n(-1)})}),                                // a product of sums
      fn(FuncKind::Sin, pw(add({x(), y()}), n(2))),                              // inside a function
  };
  for (const SymExpr& e : cases) {
    expect_refused_just_below(sym::expr_to_string(e).c_str(), sym::expand(e),
                              [&e](std::size_t max_nodes) { return sym::expand(e, max_nodes); });
  }
}

// has finds the whole expression, an exponent, a nested product and a lone symbol; x + y is not
// found because no Add node in e holds exactly those terms.
TEST(Containment, SearchesEveryPart) {
  const SymExpr e = add({pw(x(), n(2)), fn(FuncKind::Sin, mul({n(3), y()}))});
  EXPECT_TRUE(sym::has(e, e));
  EXPECT_TRUE(sym::has(e, n(2)));  // an exponent
  EXPECT_TRUE(sym::has(e, mul({n(3), y()})));
  EXPECT_TRUE(sym::has(e, y()));
  EXPECT_FALSE(sym::has(e, z()));
  EXPECT_FALSE(sym::has(e, add({x(), y()})));

  // Far beyond the recursive walks' depth.
  SymExpr deep = x();
  for (int i = 0; i < 20000; ++i) deep = fn(FuncKind::Sin, deep);
  // The hit lies at the very bottom of the chain and the miss must visit every level, so both
  // searches walk all 20000 sin nodes.
  EXPECT_TRUE(sym::has(deep, x()));
  EXPECT_FALSE(sym::has(deep, y()));
}

// A number with 401 decimal digits, far above the largest double, used to show what evaluation
// gives for it.
mpz_class ten_to_400() {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 10, 400);
  return n;
}

// The resolver binds only x, to x_value; with no x_value, or for any other name, it yields
// nothing, so the symbol has no value.
std::string evaluated(const SymExpr& e, std::optional<double> x_value) {
  pysym::SymbolResolver resolver = [x_value](std::string_view name) -> std::optional<double> {
    if (name == "x") return x_value;
    return std::nullopt;
  };
  return evaluation_text(pysym::eval_number(e, resolver));
}

// An empty x leaves x unbound; the expected text is a %.17g number or a failure word from
// evaluation_text.
TEST(NumericValue, PolesDomainsAndEdges) {
  struct Case {
    const char* label;
    SymExpr expr;
    std::optional<double> x;
    const char* expected;
  };
  const Case cases[] = {
      {"1/2", q(1, 2), std::nullopt, "0.5"},
      {"pi**2", pw(pi(), n(2)), std::nullopt, "9.869604401089358"},
      {"x unbound", x(), std::nullopt, "no value"},
      {"zoo", zoo(), std::nullopt, "no value"},
      {"(-8)**(1/3)", pw(n(-8), q(1, 3)), std::nullopt, "domain error"},
      {"asin(2)", fn(FuncKind::Asin, n(2)), std::nullopt, "domain error"},
      {"10**400", big(ten_to_400()), std::nullopt, "nan"},
      {"x**-1 at 0", pw(x(), n(-1)), 0.0, "pole"},
      {"csc(x) at 0", fn(FuncKind::Csc, x()), 0.0, "pole"},
      {"cot(x) at 0", fn(FuncKind::Cot, x()), 0.0, "pole"},
      {"log(x) at 0", fn(FuncKind::Log, x()), 0.0, "-inf"},
      {"x**-pi at 0", pw(x(), mul({n(-1), pi()})), 0.0, "pole"},
      {"log(x) at -1", fn(FuncKind::Log, x()), -1.0, "domain error"},
      {"x**(1/2) at -1", pw(x(), q(1, 2)), -1.0, "domain error"},
      {"x**-1 at -1", pw(x(), n(-1)), -1.0, "-1"},
      {"x**(2**40) at 1: clamped, not refused", pw(x(), big(mpz_class(1) << 40)), 1.0, "1"},
      {"x**3 + 1 at 2", add({pw(x(), n(3)), n(1)}), 2.0, "9"},
      {"exp(x) at 1000: no finiteness test", fn(FuncKind::Exp, x()), 1000.0, "inf"},
  };
  // Each case evaluates with its own binding of x and reports its label on failure.
  for (const Case& c : cases) EXPECT_EQ(evaluated(c.expr, c.x), c.expected) << c.label;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
