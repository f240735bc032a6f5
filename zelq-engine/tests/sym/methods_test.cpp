#include <gtest/gtest.h>

#include <chrono>

#include "support/cpu_time.hpp"
#include "support/sym_cases.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/sym/pysym.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;
using namespace symcases;

Result<PyValue> method(const PyValue& receiver, std::string_view name, std::vector<PyValue> args) {
  return py::call_method(receiver, name, args);
}

class SymbolicMethods : public ::testing::Test {
 protected:
  static PyValue symbol(const char* name) { return Expr(sym::SymExpr::symbol(name)); }
  static PyValue power(const PyValue& base, std::int64_t n) { return py::pow(base, Int(n)).value(); }
  static PyValue sum(const PyValue& a, const PyValue& b) { return py::add(a, b).value(); }
  static PyValue product(const PyValue& a, const PyValue& b) { return py::mul(a, b).value(); }
  PyValue poly(const PyValue& expr) const { return call("Poly", {expr, x}).value(); }

  const PyValue x = symbol("x"), y = symbol("y"), a = symbol("a");
  const PyValue cube = power(x, 3);
};

TEST_F(SymbolicMethods, DiffFunctionAndMethod) {
  expect_shown({
      {"diff(x**3, x)", call("diff", {cube, x}), "Expr 3*x**2"},
      {"diff(x**3, 'x')", call("diff", {cube, Str("x")}), "Expr 3*x**2"},
      {"diff(x**3, x, 2)", call("diff", {cube, x, Int(2)}), "Expr 6*x"},
      {"diff(x**3, x, 0)", call("diff", {cube, x, Int(0)}), "Expr x**3"},
      {"diff(x**3, x, -1)", call("diff", {cube, x, Int(-1)}), "Expr x**3"},
      {"diff(x**4, x, 2.9)", call("diff", {power(x, 4), x, Flt(2.9)}), "Expr 12*x**2"},
      {"diff(x*y, x, y)", call("diff", {product(x, y), x, y}), "Expr 1"},
      {"diff(x**3, 3)", call("diff", {cube, Int(3)}), type_error("a variable is expected")},
      {"diff(x**3, x + 1)", call("diff", {cube, sum(x, Int(1))}), type_error("a variable is expected")},
      {"diff(x**3)", call("diff", {cube}), type_error("diff() needs a variable")},
      {"diff()", call("diff", {}), type_error("sympy.diff() missing an argument")},
      {"(x**3).diff(x, 2)", method(cube, "diff", {x, Int(2)}), "Expr 6*x"},
      {"(x**3).diff()", method(cube, "diff", {}), type_error("diff() needs a variable")},
  });
}

TEST_F(SymbolicMethods, HugeDerivativeCountsSettleQuickly) {
  const PyValue exp_x = call("exp", {x}).value();
  const PyValue sin_x = call("sin", {x}).value();
  const auto start = pytest::thread_cpu_time();
  expect_shown({
      {"exp(x), 2**64", call("diff", {exp_x, x, Flt(18446744073709551616.0)}), "Expr exp(x)"},
      {"sin(x), 10**15 + 1", call("diff", {sin_x, x, Int(1000000000000001)}), "Expr cos(x)"},
      {"sin(x), 10**15 + 2", call("diff", {sin_x, x, Int(1000000000000002)}), "Expr -sin(x)"},
      {"sin(x), 3", call("diff", {sin_x, x, Int(3)}), "Expr -cos(x)"},
      {"x**3, 10**9", call("diff", {cube, x, Int(1000000000)}), "Expr 0"},
      {"x*exp(x), 10**6", call("diff", {product(x, exp_x), x, Int(1000000)}), unsupported("diff() count too large")},
  });
  EXPECT_LT(pytest::thread_cpu_time() - start, pytest::work_limit(std::chrono::seconds(5)));
  // A count up to the bound is computed in full.
  expect_shown({{"x*exp(x), 1000", call("diff", {product(x, exp_x), x, Int(1000)}), "Expr x*exp(x) + 1000*exp(x)"}});
}

TEST_F(SymbolicMethods, Subs) {
  const PyValue x_plus_y = sum(x, y);
  const PyValue x_plus_1 = sum(x, Int(1));
  expect_shown({
      {"subs(x, 1)", method(x_plus_y, "subs", {x, Int(1)}), "Expr y + 1"},
      {"subs({x: y, y: x})", method(x_plus_y, "subs", {Dict({{x, y}, {y, x}})}), "Expr x + y"},
      {"subs({'x': 2})", method(x_plus_1, "subs", {Dict({{Str("x"), Int(2)}})}), "Expr 3"},
      {"(x**2).subs('x', 2)", method(power(x, 2), "subs", {Str("x"), Int(2)}), "Expr 4"},
      {"sin(x).subs(x, 0)", method(call("sin", {x}).value(), "subs", {x, Int(0)}), "Expr 0"},
      {"subs(x, 2, 3)", method(x_plus_1, "subs", {x, Int(2), Int(3)}), "Expr 3"},
      {"subs(3, 2)", method(x_plus_1, "subs", {Int(3), Int(2)}), type_error("a variable is expected")},
      {"subs(x, 's')", method(x_plus_1, "subs", {x, Str("s")}), type_error("cannot use str as an expression")},
      {"subs({x: 's'})", method(x_plus_1, "subs", {Dict({{x, Str("s")}})}),
       type_error("cannot use str as an expression")},
      {"subs([x, 2])", method(x_plus_1, "subs", {List({x, Int(2)})}), type_error("subs() arguments")},
      {"subs()", method(x_plus_1, "subs", {}), type_error(".subs() missing an argument")},
  });
}

TEST_F(SymbolicMethods, ExpandHasEvalfAndUnknownNames) {
  const PyValue x_plus_1 = sum(x, Int(1));
  expect_shown({
      {"expand (x + 1)**2", method(power(x_plus_1, 2), "expand", {}), "Expr x**2 + 2*x + 1"},
      {"expand x*(y + 1)", method(product(x, sum(y, Int(1))), "expand", {}), "Expr x*y + x"},
      {"has()", method(x, "has", {}), "bool False"},
      {"(x + y).has(x)", method(sum(x, y), "has", {x}), "bool True"},
      {"(x + y).has('x')", method(sum(x, y), "has", {Str("x")}), "bool False"},
      {"(x**2).has(S(2))", method(power(x, 2), "has", {call("S", {Int(2)}).value()}), "bool True"},
      {"(x + y).has(1, y)", method(sum(x, y), "has", {Int(1), y}), "bool True"},
      {"(2*pi).evalf(30)", method(product(Int(2), Expr(sym::SymExpr::pi())), "evalf", {Int(30)}),
       "float 6.283185307179586"},
      {"x.foo()", method(x, "foo", {}), unsupported("expression method .foo")},
  });
}

TEST_F(SymbolicMethods, NumericValueAndSign) {
  const PyValue pi = Expr(sym::SymExpr::pi());
  expect_shown({
      {"N(2)", call("N", {Int(2)}), "float 2.0"},
      {"N(1/2)", call("N", {Frac(1, 2)}), "float 0.5"},
      {"N(pi)", call("N", {pi}), "float 3.141592653589793"},
      {"N(x)", call("N", {x}), "float nan"},
      {"N(1/0 as zoo)", call("N", {py::truediv(x, Int(0)).value()}), "float nan"},
      {"N(sqrt(-1))", call("N", {call("sqrt", {Int(-1)}).value()}), "complex (nan+nanj)"},
      {"N(10**400)", call("N", {Big(ten_to(400))}), "float nan"},
      {"N('a')", call("N", {Str("a")}), type_error("cannot use str as an expression")},
      {"sign(pi - 4)", call("sign", {py::sub(pi, Int(4)).value()}), "Expr -1"},
      {"sign(sqrt(2))", call("sign", {call("sqrt", {Int(2)}).value()}), "Expr 1"},
      {"sign(log(-1))", call("sign", {call("log", {Int(-1)}).value()}), unsupported("sign")},
  });
}

TEST_F(SymbolicMethods, PolynomialMethods) {
  const PyValue p = poly(sum(power(x, 2), Int(1)));
  const PyValue irrational = poly(product(a, x));
  expect_shown({
      {"eval(2)", method(p, "eval", {Int(2)}), "Expr 5"},
      {"eval(2.0)", method(p, "eval", {Flt(2.0)}), "float 5.0"},
      {"eval(1/2)", method(p, "eval", {Frac(1, 2)}), "Expr 5/4"},
      {"eval(S(3))", method(p, "eval", {call("S", {Int(3)}).value()}), "Expr 10"},
      {"eval(pi)", method(p, "eval", {Expr(sym::SymExpr::pi())}), "float 10.869604401089358"},
      {"eval(y)", method(p, "eval", {y}), type_error("Cannot convert expression to float")},
      {"eval()", method(p, "eval", {}), type_error("eval() needs a point")},
      {"zero eval(3)", method(poly(Int(0)), "eval", {Int(3)}), "Expr 0"},
      {"zero eval(3.0)", method(poly(Int(0)), "eval", {Flt(3.0)}), "float 0.0"},
      {"10**400 x eval(1.0)", method(poly(product(Big(ten_to(400)), x)), "eval", {Flt(1.0)}), "float nan"},
      {"degree", method(p, "degree", {}), "int 2"},
      {"constant degree", method(poly(Int(7)), "degree", {}), "int 0"},
      {"zero degree", method(poly(Int(0)), "degree", {}), "float -inf"},
      {"monic", method(poly(sum(product(Int(2), x), Int(4))), "monic", {}), "Poly Poly(x + 2, x, domain='QQ')"},
      {"diff", method(p, "diff", {}), "Poly Poly(2*x, x, domain='QQ')"},
      {"foo", method(p, "foo", {}), unsupported("polynomial method .foo")},
      {"irrational degree", method(irrational, "degree", {}), "int 1"},
      {"irrational monic", method(irrational, "monic", {}),
       unsupported("method .monic of a polynomial with irrational coefficients")},
      {"irrational foo", method(irrational, "foo", {}),
       unsupported("method .foo of a polynomial with irrational coefficients")},
  });
}

TEST_F(SymbolicMethods, HugeWalksAreRefusedNotRun) {
  // Each derivative of x**x is several times larger than the one before.
  const auto start = pytest::thread_cpu_time();
  EXPECT_EQ(show(call("diff", {call("S", {Str("x**x")}).value(), x, Int(40)})), unsupported("expression too large"));
  // A small shared structure whose tree doubles at each step.
  PyValue e = x;
  for (int i = 0; i < 40; ++i) e = sum(call("exp", {e}).value(), e);
  EXPECT_EQ(show(method(e, "subs", {x, Int(0)})), unsupported("expression too large"));
  EXPECT_EQ(show(method(e, "expand", {})), unsupported("expression too large"));
  EXPECT_EQ(show(call("diff", {e, x})), unsupported("expression too large"));
  // A fifth of a second in an optimised build; without the bound these run for ever.
  EXPECT_LT(pytest::thread_cpu_time() - start, pytest::work_limit(std::chrono::seconds(5)));
}

TEST_F(SymbolicMethods, GrowingResultsAreRefusedWhileTheyGrow) {
  auto read = [](const char* text) { return call("S", {Str(text)}).value(); };
  const PyValue tower = read("y^xy^y^yyy");
  ASSERT_EQ(show(tower), "Expr y**(x + y**y + 2)");
  const std::string too_large = unsupported("expression too large");
  const auto start = pytest::thread_cpu_time();
  expect_shown({
      {"(x+y+z+t+1)**64, 814,385 terms", method(read("(x+y+z+t+1)**64"), "expand", {}), too_large},
      {"(x+y+z+t+1)**32, 58,905 terms", method(read("(x+y+z+t+1)**32"), "expand", {}), too_large},
      {"(x+y+z+1)**64, 47,905 terms of several nodes", method(read("(x+y+z+1)**64"), "expand", {}), too_large},
      {"(1+x+x**2+y+y**2+x*y+z)**30, a partial product", method(read("(1+x+x**2+y+y**2+x*y+z)**30"), "expand", {}),
       too_large},
      {"tower, 10 derivatives, 103,389 nodes", call("diff", {tower, y, Int(10)}), too_large},
  });
  // They ran for seconds to minutes; refused, they take under a tenth of a second in an
  // optimised build.
  EXPECT_LT(pytest::thread_cpu_time() - start, pytest::work_limit(std::chrono::seconds(5)));

  // Results within the bound are given in full.
  const Result<PyValue> power = method(read("(x+y+z+1)**20"), "expand", {});
  ASSERT_TRUE(power.ok());
  EXPECT_EQ(pysym::expr_of(power.value()).as_add().terms->size(), 1771u);  // C(23, 3)
  // The ninth derivative's terms hold more nodes than the bound until like terms merge.
  const Result<PyValue> nine = call("diff", {tower, y, Int(9)});
  ASSERT_TRUE(nine.ok());
  EXPECT_EQ(pysym::expr_of(nine.value()).tree_size(), 46852u);
}

// Derivatives of expanded powers whose product rule gives nearly twice the bound in
// terms, which merge to a result within it.
TEST_F(SymbolicMethods, DerivativesWithinTheBoundAreGivenInFull) {
  struct Case {
    const char* power;
    std::uint32_t derivative_nodes;
  };
  const Case cases[] = {
      {"(1.5*x + y**(1/2) + y + exp(x))**27", 47864},
      {"(y**(1/2) + 1.5*x + y + exp(x) + x**2)**19", 44436},
      {"(x**(-1) + log(z) + exp(x) + (1/3))**26", 45485},
  };
  for (const Case& c : cases) {
    const Result<PyValue> expanded = method(call("S", {Str(c.power)}).value(), "expand", {});
    ASSERT_TRUE(expanded.ok()) << c.power;
    const Result<PyValue> derivative = call("diff", {expanded.value(), x});
    ASSERT_TRUE(derivative.ok()) << c.power;
    EXPECT_EQ(pysym::expr_of(derivative.value()).tree_size(), c.derivative_nodes) << c.power;
  }
}

// A result in short: an error, a number (one of more than 128 bits by its size), a power
// of such, or a sum by its number of terms.
std::string outline(const sym::SymExpr& expr) {
  switch (expr.kind()) {
    case sym::ExprKind::Number: {
      const py::Rational& r = expr.as_number();
      const std::size_t bits = mpz_sizeinbase(r.numerator().get_mpz_t(), 2);
      if (r.is_integer() && bits > 128) return "<" + std::to_string(bits) + "-bit number>";
      return sym::expr_to_string(expr);
    }
    case sym::ExprKind::Pow: return "Pow(" + outline(*expr.as_pow().base) + ", " + outline(*expr.as_pow().exponent) + ")";
    case sym::ExprKind::Add: return "<" + std::to_string(expr.as_add().terms->size()) + " terms>";
    default: return sym::expr_to_string(expr);
  }
}

std::string outline(const Result<PyValue>& result) {
  if (!result.ok()) return result.error().debug();
  if (!result.value().is_expr()) return show(result);
  return outline(pysym::expr_of(result.value()));
}

// Work on large numbers and products that ran for seconds to minutes: each is answered,
// or refused, after a bounded amount of work.
TEST_F(SymbolicMethods, LargeNumbersAndProductsAreBounded) {
  const PyValue large = power(power(Expr(sym::SymExpr::integer(100003)), 64), 64);  // 68,034 bits
  const PyValue huge = power(large, 60);  // 4,081,996 bits, within the integer limit
  auto eight_factors = [&huge]() -> Result<PyValue> {
    PyValue product = huge;
    for (int i = 1; i < 8; ++i) product = TRY(py::mul(product, huge));
    return product;
  };
  const PyValue wide_term = sum(product(huge, x), Int(1));  // 100003**245760*x + 1
  // Fractions whose parts keep within the limit, though over their common denominator
  // the product of the whole numbers would pass it.
  const PyValue wide_power = power(Expr(sym::SymExpr::integer(2)), 1050000);
  const PyValue narrow_fraction = py::truediv(Int(1), power(Expr(sym::SymExpr::integer(3)), 662500)).value();
  auto fraction_term = [&](const PyValue& variable) { return sum(product(wide_power, variable), narrow_fraction); };
  auto read = [](const char* text) { return call("S", {Str(text)}).value(); };
  auto binomial_powers = [this](int count) {  // (x + 1)**64 * (x + 2)**64 * ...
    PyValue factors = Int(1);
    for (int k = 1; k <= count; ++k) factors = product(factors, power(sum(x, Int(k)), 64));
    return factors;
  };
  const std::string integer_too_large = py::integer_beyond_64_bits().debug();
  const std::string too_large = unsupported("expression too large");
  struct Case {
    const char* label;
    Result<PyValue> result;
    std::string expected;
  };
  const Case cases[] = {
      // A root whose extraction would take more work stays unevaluated.
      {"(100003**245760)**(1/2)", py::pow(huge, Frac(1, 2)), "Pow(<4081996-bit number>, 1/2)"},
      {"(100003**245760)**(1/1024)", py::pow(huge, Frac(1, 1024)), "Pow(<4081996-bit number>, 1/1024)"},
      // Within the work, every prime is tried and the root tested.
      {"(100003**4096)**(1/1024)", py::pow(large, Frac(1, 1024)), "100012000540010800081"},
      {"(100003**4096)**(1/2000)", py::pow(large, Frac(1, 2000)), "Pow(<68034-bit number>, 1/2000)"},
      // Numbers past the runtime's integer limit are refused before they are formed.
      {"eight factors 100003**245760", eight_factors(), integer_too_large},
      {"expand((100003**245760*x + 1)**2)", method(power(wide_term, 2), "expand", {}), integer_too_large},
      {"expand((100003**245760*x + 1)*(100003**245760*x + y))",
       method(product(wide_term, sum(wide_term, y)), "expand", {}), integer_too_large},
      {"expand((2**1050000*x + 3**-662500)**2)", method(power(fraction_term(x), 2), "expand", {}), "<3 terms>"},
      {"expand((2**1050000*x + 3**-662500)*(2**1050000*y + 3**-662500))",
       method(product(fraction_term(x), fraction_term(y)), "expand", {}), "<4 terms>"},
      // A product is multiplied out a factor at a time, each step refused before it is
      // taken when it would pair more terms than the node limit: 969 with 969, 1,771 with
      // 1,771. The binomial powers pair 577 terms with 65 at the last step.
      {"expand((x+y+z+1)**16*(x+y+z+2)**16)", method(read("(x+y+z+1)**16*(x+y+z+2)**16"), "expand", {}), too_large},
      {"expand((x+y+z+1)**20*(x+y+z+2)**20)", method(read("(x+y+z+1)**20*(x+y+z+2)**20"), "expand", {}), too_large},
      {"expand((x+1)**64*(x+2)**64*...*(x+10)**64)", method(binomial_powers(10), "expand", {}), "<641 terms>"},
      {"expand((x+1)**64*(x+2)**64)", method(binomial_powers(2), "expand", {}), "<129 terms>"},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(c.result), c.expected) << c.label;
}

// Powers of sums whose products coincide, and products of such powers, are multiplied
// out on the exponents and written once: each takes milliseconds of processor time,
// where forming every product as an expression took a twentieth of a second to over a
// second (the bounds leave several times the milliseconds). The product of three
// binomial powers is taken a factor at a time, though its factors' term counts
// multiplied, 65**3, pass the node limit; a step past the limit is refused before it is
// formed.
TEST_F(SymbolicMethods, ExpansionsAreFormedOnTheirExponents) {
  using namespace std::chrono_literals;
  struct Case {
    const char* text;
    std::string expected;
    std::chrono::milliseconds limit;
  };
  const std::string too_large = unsupported("expression too large");
  const Case cases[] = {
      {"(x + y + x*y + x**2 + y**2 + x**2*y + x*y**2 + 1)**30", "<3256 terms>", 250ms},
      {"(x - x**2 + x**3 - x**4 + x**5 - x**6 + x**7 - 1)**10", "<71 terms>", 20ms},
      {"(1 + x/2 + x**2/3 + x**3/4 + x**4/5 + x**5/6 + x**6/7 + x**7/8)**10", "<71 terms>", 20ms},
      {"(1 + y + x + x**2 + x*y)**25", "<1001 terms>", 40ms},
      {"(cos(y) - z + x + 1 + x**(-1))**30", too_large, 60ms},
      {"(x+1)**64*(x+2)**64*(x+3)**64", "<193 terms>", 30ms},
      // The second step would pair 969 terms with 969.
      {"(x+y+z+1)**16*(x+y+z+2)**16", too_large, 100ms},
  };
  for (const Case& c : cases) {
    const PyValue expression = call("S", {Str(c.text)}).value();
    const auto start = pytest::thread_cpu_time();
    const Result<PyValue> expanded = method(expression, "expand", {});
    const auto spent = pytest::thread_cpu_time() - start;
    EXPECT_EQ(outline(expanded), c.expected) << c.text;
    EXPECT_LT(spent, pytest::work_limit(c.limit)) << c.text;
  }
  const Result<PyValue> binomials = method(call("S", {Str("(x+1)**64*(x+2)**64*(x+3)**64")}).value(), "expand", {});
  ASSERT_TRUE(binomials.ok());
  EXPECT_EQ(sym::expr_to_string(pysym::expr_of(binomials.value())).substr(0, 55),
            "x**192 + 384*x**191 + 73280*x**190 + 9265920*x**189 + 8");
}

TEST_F(SymbolicMethods, DeepExpressionsAreRefusedNotCrashed) {
  PyValue deep = x;
  for (int i = 0; i < 5000; ++i) deep = call("sin", {deep}).value();
  const std::string too_deep = unsupported("expression too deeply nested");
  EXPECT_EQ(show(call("diff", {deep, x})), too_deep);
  EXPECT_EQ(show(method(deep, "subs", {x, Int(0)})), too_deep);
  EXPECT_EQ(show(method(deep, "expand", {})), too_deep);
  EXPECT_EQ(show(call("N", {deep})), "float nan");
  EXPECT_EQ(show(method(deep, "has", {x})), "bool True");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
