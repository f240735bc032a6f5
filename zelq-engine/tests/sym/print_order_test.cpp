#include <gtest/gtest.h>

#include "support/sym_shape.hpp"
#include "zelq/sym/print.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;

struct OrderedPrintCase {
  const char* label;
  SymExpr expr;
  std::string text;
};

// Sums past the short sort, signed and fractional degrees, sums nested in products in
// sums (each level ordered on its own, a term's sign lent to the separator wherever it
// stands), and texts that start with "-" without being negative.
TEST(ExprToString, SumsInPrintingOrderAtEveryLevel) {
  std::vector<SymExpr> long_terms{n(1), pi(), fn(sym::FuncKind::Sin, x()), z(), y(), x()};
  std::string long_text;
  for (int k = 17; k >= 2; --k) {
    long_terms.push_back(pw(x(), n(k)));
    long_text += "x**" + std::to_string(k) + " + ";
  }
  long_text += "x + y + z + pi + sin(x) + 1";

  const SymExpr signed_terms = add({n(-3), pw(x(), n(-1)), pw(x(), q(5, 2)), minus(mul({y(), pw(x(), n(2))})),
                                    mul({n(2), pw(x(), q(1, 2))})});
  // x**3 - 2*(x - 1)*(y - x) - 5: its product (degree 0) after x**3, its number last; the
  // product's sums in canonical order, the one that holds a number first.
  const SymExpr inner = add({n(-5), mul({n(-2), add({minus(x()), y()}), add({x(), n(-1)})}), pw(x(), n(3))});
  const SymExpr nested = add({n(7), mul({y(), inner}), pw(x(), n(4))});

  const OrderedPrintCase cases[] = {
      {"22 terms", add(long_terms), long_text},
      {"degrees 3, 5/2, 1/2, the number, -1", signed_terms, "-y*x**2 + x**(5/2) + 2*sqrt(x) - 3 + 1/x"},
      {"three levels", nested, "x**4 + y*(x**3 - 2*(x - 1)*(y - x) - 5) + 7"},
      {"a name that starts with -", add({sy("-a"), pw(x(), n(2))}), "x**2 - a"},
  };
  for (const OrderedPrintCase& c : cases) EXPECT_EQ(sym::expr_to_string(c.expr), c.text) << c.label;
}

TEST(ExprToString, ProductsOfLongNumbersAndInverses) {
  const mpz_class two_to_64 = mpz_class(1) << 64;
  const OrderedPrintCase cases[] = {
      {"no coefficient, all below", mul({pw(x(), n(-1)), pw(y(), n(-1))}), "1/(x*y)"},
      {"a fraction and a factor on each side", mul({q(-3, 4), x(), pw(y(), n(-1))}), "-3*x/(4*y)"},
      {"a long negative coefficient", mul({big(-two_to_64 - 1), x()}), "-18446744073709551617*x"},
      {"a long fraction", SymExpr::number(py::Rational::from_parts(-two_to_64 - 1, 3)), "-18446744073709551617/3"},
      {"a long denominator", mul({SymExpr::number(py::Rational::from_parts(1, two_to_64 + 1)), x()}),
       "x/18446744073709551617"},
  };
  for (const OrderedPrintCase& c : cases) EXPECT_EQ(sym::expr_to_string(c.expr), c.text) << c.label;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
