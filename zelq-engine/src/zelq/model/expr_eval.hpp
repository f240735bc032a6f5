#pragma once
// Evaluation of formula trees from a map of symbol values.
//
//   eval_complex       the value as a complex number (imaginary part exactly 0 wherever
//                      the operands are real), with the complex elementary functions and
//                      the real Lambert W that it calls
//   eval               the value with an absolute bound on its rounding error
//   is_reliable        whether that bound leaves the value (or its magnitude) known
//   log10_magnitude    the decimal logarithm of the modulus, from the tree's structure,
//                      so that it exists where the value overflows or underflows
//   sign               the sign of a real value, from the structure where needed
//   has_log1p, sum_with
//
// Everything works in 64-bit floating point; overflow, division by zero and NaN are not
// errors but flow into the result. None of these changes the tree or the caller's map.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zelq/model/expr.hpp"

namespace expr {

// Symbol name to value; names compare exactly.
using SymbolValues = std::map<std::string, double, std::less<>>;

// A value with an estimate of how far it may lie from the exact value of the tree, as a
// modulus; the bound may be +infinity.
struct ErrValue : Complex {
  double err = 0.0;
};

enum class WBranch { Principal, Lower };

// ---------------------------------------------------------------------------------
// Complex evaluation

// Fails with "no value for {name}", "complex atan", "LambertW of a complex number" or a
// Lambert W failure.
Result<Complex> eval_complex(const ExprNode& node, const SymbolValues& values);

// The real w with w·e^w = x: w >= -1 on the principal branch, w <= -1 on the lower.
// Fails with "LambertW of NaN", "LambertW below -1/e has no real value", "the lower
// branch of LambertW is real only for -1/e <= x < 0" or "LambertW did not converge".
Result<double> lambert_w(double x, WBranch branch);

// Complex elementary functions; "0" tests are exact, so real arguments give real results
// with an imaginary part of exactly 0 wherever the function is real there.
Complex cpow(Complex base, Complex exponent);  // principal value
Complex clog(Complex z);
Complex cexp(Complex z);
Complex csin(Complex z);
Complex ccos(Complex z);
Complex casin(Complex z);
Complex cacos(Complex z);
Complex ctan(Complex z);  // sin/cos divided out
Complex csinh(Complex z);
Complex ccosh(Complex z);
Complex ctanh(Complex z);
// The product as a running product takes it: an imaginary part that is exactly 0 on
// both sides stays 0 (NaN counts as not zero), so real products never pick up a -0 or
// NaN imaginary part.
Complex cmul(Complex running, Complex factor);

// √(a² + b²) without intermediate overflow or underflow, and with the same bits on every
// platform: operands scaled by 2^±700 at the extremes, squares split exactly.
double hypot(double a, double b);

// ---------------------------------------------------------------------------------
// Error bounds and structural estimates

// The value with its error bound; fails as eval_complex does.
Result<ErrValue> eval(const ExprNode& node, const SymbolValues& values);

bool is_reliable(const ExprNode& node, const SymbolValues& values);
std::optional<double> log10_magnitude(const ExprNode& node, const SymbolValues& values);
// +1.0 or -1.0, or none when it cannot be decided.
std::optional<double> sign(const ExprNode& node, const SymbolValues& values);
bool has_log1p(const ExprNode& node);

// The terms evaluated with one symbol set to a trial value: (sum of the real parts, sum
// of the bounds), or none when a term fails or is not a finite real.
std::optional<std::pair<double, double>> sum_with(std::span<const ExprNode> terms, const SymbolValues& values,
                                                   std::string_view name, double trial);

// The checks applied to a node taken as a whole.
bool leaf_reliable(const ExprNode& node, const SymbolValues& values);
std::optional<double> leaf_log10(const ExprNode& node, const SymbolValues& values);
std::optional<double> leaf_sign(const ExprNode& node, const SymbolValues& values);

}  // namespace expr
