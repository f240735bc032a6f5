/*
 * Tests the runtime's symbolic values: arithmetic on Poly and Expr values, module functions called
 * by name, conversion to exact numbers, JSON and text output, and the bounds on size and work.
 * Most tests build values through the py operators or call, then compare each result with
 * expect_shown, whose texts pair a type name with a repr or with an error's debug text. The
 * fixture gives every test the symbols x, y and a, the polynomial p equal to x in generator x, and
 * a polynomial whose coefficient is a symbol. The last test checks that numbers past the integer
 * limit give the same sums, differences and refusals by three routes: runtime integers, sym
 * expressions, and text read by S.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "support/sym_cases.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/sym/pysym.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;
using namespace symcases;

// Wraps a sym symbol of that name as a runtime value, so tests can mix it with Int, Frac and the
// py operators.
PyValue symbol(const char* name) { return Expr(sym::SymExpr::symbol(name)); }

// gtest builds a fresh fixture for each test; members are initialised in declaration order, so p
// and irrational can use x and a declared above them.
class SymbolicValues : public ::testing::Test {
 protected:
  const PyValue x = symbol("x"), y = symbol("y"), a = symbol("a");
  // Poly(x, x) is the polynomial x in the generator x; most rows below use it as one operand.
  const PyValue p = call("Poly", {x, x}).value();
  // a*x + 1 in x: its coefficients are not all rational.
  const PyValue irrational = call("Poly", {py::add(py::mul(a, x).value(), Int(1)).value(), x}).value();
};

TEST_F(SymbolicValues, PolynomialOperators) {
  // Operations that keep a polynomial in its own generator with small non-negative integer powers
  // stay Poly. Negative or fractional powers, division, a Poly exponent and a term in another
  // symbol fall back to Expr. p ** 513 also becomes Expr while p ** 2 stays Poly, so a large
  // exponent leaves the Poly form too.
  expect_shown({
      {"p + 1", py::add(p, Int(1)), "Poly Poly(x + 1, x, domain='QQ')"},
      {"1 + p", py::add(Int(1), p), "Poly Poly(x + 1, x, domain='QQ')"},
      {"p - p", py::sub(p, p), "Poly Poly(0, x, domain='QQ')"},
      {"p * p", py::mul(p, p), "Poly Poly(x**2, x, domain='QQ')"},
      {"p ** 0", py::pow(p, Int(0)), "Poly Poly(1, x, domain='QQ')"},
      {"p ** 2", py::pow(p, Int(2)), "Poly Poly(x**2, x, domain='QQ')"},
      {"-p", py::neg(p), "Poly Poly(-x, x, domain='QQ')"},
      {"p ** -1", py::pow(p, Int(-1)), "Expr 1/x"},
      {"p ** (1/2)", py::pow(p, Frac(1, 2)), "Expr sqrt(x)"},
      {"p ** 513", py::pow(p, Int(513)), "Expr x**513"},
      {"2 ** p", py::pow(Int(2), p), "Expr 2**x"},
      {"p / 2", py::truediv(p, Int(2)), "Expr x/2"},
      {"p + y", py::add(p, y), "Expr x + y"},
      {"p + 'a'", py::add(p, Str("a")), type_error("cannot use str as an expression")},
      // Polynomials in different generators meet as expressions.
      {"Poly(x) + Poly(y)", py::add(p, call("Poly", {y, y}).value()), "Expr x + y"},
  });
}

// Polynomial powers are refused before their dense lists of coefficients outgrow the
// node limit, or their steps the work allowed; (x + 1)**512 is within both.
TEST_F(SymbolicValues, PolynomialWorkIsBounded) {
  // x**512 + 1 has only two terms but a dense list of 513 coefficients; its 64th power has degree
  // 512 * 64 = 32768, and that is refused.
  const PyValue sparse = py::add(py::pow(x, Int(512)).value(), Int(1)).value();  // x**512 + 1
  const PyValue sparse_poly = call("Poly", {sparse, x}).value();
  // Every refusal in this test is this one unsupported text, whichever bound is hit.
  const std::string too_large = unsupported("expression too large");
  expect_shown({
      {"Poly(x**512 + 1)**512", py::pow(sparse_poly, Int(512)), too_large},
      {"Poly(x**512 + 1)**64", py::pow(sparse_poly, Int(64)), too_large},
      {"Poly((x**512 + 1)**512, x)", call("Poly", {py::pow(sparse, Int(512)).value(), x}), too_large},
      // Quick to read, as its coefficients share their parts, but their text would write
      // nearly 10**13 nodes.
      {"Poly(((x + x)**9 + sqrt(z) - 9)**40 + y - z*acos(pi), x)",
       call("Poly", {call("S", {Str("((x + x)**9 + (sqrt(z) - 9))**40 + (z*-acos(pi) + y)")}).value(), x}), too_large},
      // Coefficients of 5.0 million nodes as trees; those of the 18th power, 1.2 million,
      // are read (below).
      {"Poly((x + y + 1)**20, x)", call("Poly", {call("S", {Str("(x + y + 1)**20")}).value(), x}), too_large},
  });
  // The 18th power, just below the refused 20th, must still build and report its degree.
  const Result<PyValue> eighteenth = call("Poly", {call("S", {Str("(x + y + 1)**18")}).value(), x});
  ASSERT_TRUE(eighteenth.ok());
  EXPECT_EQ(show(py::call_method(eighteenth.value(), "degree", {})), "int 18");
  // (x + 1)**512 computed by Poly's own power has degree 512 and must succeed, marking the
  // accepted side of the bound.
  const Result<PyValue> power = py::pow(call("Poly", {py::add(x, Int(1)).value(), x}).value(), Int(512));
  ASSERT_TRUE(power.ok());
  EXPECT_EQ(show(py::call_method(power.value(), "degree", {})), "int 512");
}

TEST_F(SymbolicValues, ExpressionOperators) {
  // True counts as 1. Division by a zero float, or by an expression that simplifies to zero, gives
  // zoo rather than an error, while an infinite float is refused like a string.
  expect_shown({
      {"x + 1", py::add(x, Int(1)), "Expr x + 1"},
      {"1 - x", py::sub(Int(1), x), "Expr -x + 1"},
      {"True + x", py::add(Bool(true), x), "Expr x + 1"},
      {"x * x", py::mul(x, x), "Expr x**2"},
      {"x ** y", py::pow(x, y), "Expr x**y"},
      // A Float enters with its exact binary value.
      {"x + 0.1", py::add(x, Flt(0.1)), "Expr x + 3602879701896397/36028797018963968"},
      {"x / 0.0", py::truediv(x, Flt(0.0)), "Expr zoo"},
      {"0 / (x - x)", py::truediv(Int(0), py::sub(x, x).value()), "Expr zoo"},
      {"x + 'a'", py::add(x, Str("a")), type_error("unsupported operand for +")},
      {"x + inf", py::add(x, Flt(inf_value)), type_error("unsupported operand for +")},
      {"-x", py::neg(x), "Expr -x"},
  });
}

TEST_F(SymbolicValues, ModuleFunctions) {
  // Functions are looked up by name through call; unknown ones, missing arguments and bad argument
  // types give distinct error kinds. sign accepts only numbers, so a symbol gives unsupported and
  // a Poly a type error. prod of an empty list is 1, and prod of a non-iterable reports the same
  // error as iterating it. Poly of a Poly with a new generator renames the variable.
  expect_shown({
      {"S(3)", call("S", {Int(3)}), "Expr 3"},
      {"sqrt(12)", call("sqrt", {Int(12)}), "Expr 2*sqrt(3)"},
      {"sin(0)", call("sin", {Int(0)}), "Expr 0"},
      {"exp(x)", call("exp", {x}), "Expr exp(x)"},
      {"Abs(-x)", call("Abs", {py::neg(x).value()}), "Expr Abs(x)"},
      {"log(p)", call("log", {p}), "Expr log(x)"},
      {"cbrt(x)", call("cbrt", {x}), PyError::unsupported("sympy.cbrt").debug()},
      {"sin()", call("sin", {}), type_error("sympy.sin() missing an argument")},
      {"sin('a')", call("sin", {Str("a")}), type_error("cannot use str as an expression")},
      {"Poly(x**2 + 1, x)", call("Poly", {py::add(py::mul(x, x).value(), Int(1)).value(), x}),
       "Poly Poly(x**2 + 1, x, domain='QQ')"},
      {"Poly(1/x, x)", call("Poly", {py::truediv(Int(1), x).value(), x}), PyError::other("PolynomialError").debug()},
      {"Poly(x)", call("Poly", {x}), PyError::unsupported("Poly without a generator").debug()},
      {"Poly(x, 3)", call("Poly", {x, Int(3)}), type_error("a variable is expected")},
      {"Poly(x**2 + 1 in x, 'y')",
       call("Poly", {call("Poly", {py::add(py::mul(x, x).value(), Int(1)).value(), x}).value(), Str("y")}),
       "Poly Poly(y**2 + 1, y, domain='QQ')"},
      {"sign(-3)", call("sign", {Int(-3)}), "Expr -1"},
      {"sign(0)", call("sign", {Int(0)}), "Expr 0"},
      {"sign(5/2)", call("sign", {Frac(5, 2)}), "Expr 1"},
      {"sign(x)", call("sign", {x}), PyError::unsupported("sign").debug()},
      {"sign('a')", call("sign", {Str("a")}), type_error("sign() of this value")},
      {"sign(p)", call("sign", {p}), type_error("sign() of this value")},
      {"prod([2, 3])", call("prod", {List({Int(2), Int(3)})}), "Expr 6"},
      {"prod([])", call("prod", {List({})}), "Expr 1"},
      {"prod([p, p])", call("prod", {List({p, p})}), "Poly Poly(x**2, x, domain='QQ')"},
      {"prod(5)", call("prod", {Int(5)}), py::iterate(Int(5)).error().debug()},
  });
  // S of a Poly must give back the same block, not a converted Expr.
  const Result<PyValue> same = call("S", {p});
  EXPECT_TRUE(same.ok() && same.value().same_block(p));
}

TEST_F(SymbolicValues, PolynomialWithIrrationalCoefficients) {
  // The repr still says QQ although a is a coefficient. degree and negation keep the Poly, while
  // +, * and ** with it fall back to Expr, unlike the same operations on p.
  EXPECT_EQ(py::repr(irrational), "Poly(a*x + 1, x, domain='QQ')");
  EXPECT_TRUE(py::truthy(irrational));
  expect_shown({
      {"degree", py::call_method(irrational, "degree", {}), "int 1"},
      {"it + 1", py::add(irrational, Int(1)), "Expr a*x + 2"},
      {"it * p", py::mul(irrational, p), "Expr x*(a*x + 1)"},
      {"it ** 2", py::pow(irrational, Int(2)), "Expr (a*x + 1)**2"},
      {"-it", py::neg(irrational), "Poly Poly(-a*x - 1, x, domain='QQ')"},
      {"Poly(it, y)", call("Poly", {irrational, y}), "Poly Poly(a*y + 1, y, domain='QQ')"},
  });
}

TEST_F(SymbolicValues, ExactExpressions) {
  // Every input passed to this lambda is expected to convert, so the optional is read directly.
  auto number_of = [](const PyValue& v) { return pysym::exact_expr(v).value().as_number(); };
  EXPECT_EQ(number_of(Flt(0.5)), py::Rational::from_parts(1, 2));
  // This is the fraction that x + 0.1 shows above, with 36028797018963968 written as two_to(55).
  EXPECT_EQ(number_of(Flt(0.1)), py::Rational::from_parts(mpz_class(3602879701896397), two_to(55)));
  EXPECT_EQ(number_of(Big(two_to(70))), py::Rational::from_integer(two_to(70)));
  EXPECT_EQ(number_of(Bool(true)), py::Rational::from_i64(1));
  EXPECT_EQ(number_of(Frac(-1, 3)), py::Rational::from_parts(-1, 3));
  EXPECT_TRUE(sym::expr_eq(pysym::exact_expr(Expr(sym::SymExpr::pi())).value(), sym::SymExpr::pi()));
  // Non-finite floats, complex numbers and Poly values all give an empty optional.
  EXPECT_FALSE(pysym::exact_expr(Flt(inf_value)));
  EXPECT_FALSE(pysym::exact_expr(Flt(nan_value)));
  EXPECT_FALSE(pysym::exact_expr(Cx(1, 0)));
  EXPECT_FALSE(pysym::exact_expr(call("Poly", {Int(1), x}).value()));  // a Poly is read by to_expr only
}

TEST_F(SymbolicValues, TextsAndJson) {
  // sqrt(4) simplifies to the integer 2, yet JSON writes it as a float; pi is written as the
  // nearest double, and a symbol or a Poly is written as its text inside a string.
  EXPECT_EQ(json::write(py::to_json(call("S", {call("sqrt", {Int(4)}).value()}).value())), "2.0");
  EXPECT_EQ(json::write(py::to_json(Expr(sym::SymExpr::pi()))), "3.141592653589793");
  EXPECT_EQ(json::write(py::to_json(x)), "\"x\"");
  EXPECT_EQ(json::write(py::to_json(py::add(p, Int(1)).value())), "\"x + 1\"");
  EXPECT_EQ(py::to_str(py::add(x, Int(1)).value()), "x + 1");
}

// The exact value of a runtime number, or of an expression that is a number; none else.
std::optional<py::Rational> exact_value(const PyValue& value) {
  // Runtime numbers go straight to to_rational. An expression must both convert and be a plain
  // number, so a symbol gives nullopt.
  if (!value.is_expr()) return py::to_rational(value);
  std::optional<sym::SymExpr> expr = pysym::exact_expr(value);
  if (!expr || !expr->is_number()) return std::nullopt;
  return expr->as_number();
}

// A number, or the runtime's refusal of an integer past its limit.
using Outcome = std::variant<py::Rational, PyError>;

// For an expected refusal the result must fail with an equal error. Otherwise it must succeed with
// the same exact value, so an Expr and an Int of one number pass alike.
void expect_outcome(const Result<PyValue>& result, const Outcome& expected, const std::string& label) {
  if (const PyError* refusal = std::get_if<PyError>(&expected)) {
    ASSERT_FALSE(result.ok()) << label;
    EXPECT_EQ(result.error(), *refusal) << label << ": " << result.error().debug();
    return;
  }
  ASSERT_TRUE(result.ok()) << label << ": " << result.error().debug();
  const std::optional<py::Rational> value = exact_value(result.value());
  ASSERT_TRUE(value.has_value()) << label;
  EXPECT_TRUE(*value == std::get<py::Rational>(expected)) << label;
}

// "**" computes 2**4194304 and 3**4194304 (6.6 million bits), past the limit of the
// runtime's other integer results. The runtime's "+", "-" and unary minus compute their
// sums, differences and negations, and its "*" refuses every product of them past the
// limit, by 1 and -1 too; sym's operators, on expressions of the same numbers, give the
// same numbers and the same refusal, and so does the text that S reads, whose refusal is
// the runtime's, not an undefined expression. Sums of fractions are exact alike.
TEST_F(SymbolicValues, NumbersPastTheIntegerLimitMeetTheRuntimesOperators) {
  // Op picks the runtime operator that apply calls, so one loop covers +, - and *.
  enum class Op { Add, Sub, Mul };
  const auto apply = [](Op op, const PyValue& a, const PyValue& b) {
    return op == Op::Add ? py::add(a, b) : op == Op::Sub ? py::sub(a, b) : py::mul(a, b);
  };
  const auto expression = [](const py::Rational& r) { return Expr(sym::SymExpr::number(r)); };
  struct Operand {
    const char* name;
    std::int64_t base;
  };
  // Each base builds its power twice, as a runtime integer and as a sym expression, and both must
  // equal the exact big before any operator is tried.
  for (const Operand& operand : {Operand{"2**4194304", 2}, Operand{"3**4194304", 3}}) {
    const py::Rational big = py::Rational::from_integer(power(operand.base, 4194304));
    const PyValue integer = py::pow(Int(operand.base), Int(4194304)).value();
    const PyValue symbolic = py::pow(Expr(sym::SymExpr::integer(operand.base)), Int(4194304)).value();
    ASSERT_TRUE(exact_value(integer) == big) << operand.name;
    ASSERT_TRUE(exact_value(symbolic) == big) << operand.name;

    struct Other {
      const char* name;
      PyValue integer;  // the runtime's operand
      py::Rational value;
    };
    // With "itself" the sum is twice big and the difference is zero; 1 and -1 give a product no
    // larger than big, yet that product must still be refused.
    const Other others[] = {
        {"1", Int(1), py::Rational::from_i64(1)},
        {"itself", integer, big},
        {"-1", Int(-1), py::Rational::from_i64(-1)},
        {"Fraction(1, 3)", Frac(1, 3), py::Rational::from_parts(1, 3)},
    };
    struct Row {
      Op op;
      const char* symbol;
    };
    for (const Row row : {Row{Op::Add, "+"}, Row{Op::Sub, "-"}, Row{Op::Mul, "*"}}) {
      for (const Other& other : others) {
        // Products of Fractions are not bounded by the runtime, while sym keeps the
        // parts of its fractions to the integer limit.
        if (row.op == Op::Mul && !other.value.is_integer()) continue;
        const std::string label = std::string(operand.name) + " " + row.symbol + " " + other.name;
        // Sums and differences must equal exact rational arithmetic, and every product expects the
        // beyond_64_bits refusal.
        const Outcome expected = row.op == Op::Add   ? Outcome(big + other.value)
                                 : row.op == Op::Sub ? Outcome(big - other.value)
                                                     : Outcome(beyond_64_bits);
        // Three routes share one expectation: two runtime operands, two expressions, and an
        // expression meeting a runtime value.
        expect_outcome(apply(row.op, integer, other.integer), expected, label + ", integers");
        expect_outcome(apply(row.op, symbolic, expression(other.value)), expected, label + ", expressions");
        expect_outcome(apply(row.op, symbolic, other.integer), expected, label + ", expression and integer");
      }
    }
    const std::string negation = std::string("-") + operand.name;
    // Negation is never refused; it must give -big both as an integer and as an expression.
    expect_outcome(py::neg(integer), -big, negation + ", integer");
    expect_outcome(py::neg(symbolic), -big, negation + ", expression");
  }

  // The same through the text of an expression.
  const std::string two_power = "(((2**64)**64)**64)**16";
  // (((2**64)**64)**64)**16 is 2**(64 * 64 * 64 * 16) = 2**4194304, the same power as the first
  // operand above.
  const py::Rational two = py::Rational::from_integer(two_to(4194304));
  struct Read {
    std::string text;
    Outcome expected;
  };
  // A difference that cancels must equal a default Rational, and every product, even by 1 or -1,
  // expects the refusal.
  const Read reads[] = {
      {two_power + " + 1", two + py::Rational::from_i64(1)},
      {two_power + " - " + two_power, py::Rational()},
      {"-" + two_power, -two},
      {two_power + " + " + two_power, two + two},
      {"2*" + two_power, beyond_64_bits},
      {two_power + "*1", beyond_64_bits},
      {"-1*" + two_power, beyond_64_bits},
  };
  for (const Read& read : reads) expect_outcome(call("S", {Str(read.text)}), read.expected, "S(" + read.text + ")");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
