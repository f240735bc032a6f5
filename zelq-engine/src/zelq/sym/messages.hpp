#pragma once
// The symbolic module's own texts: every message of its expression reader, its sympy
// functions and its methods, in one list. The texts name functions as sympy names them,
// as the procedure bodies call them.
//
//   Reading            an expression typed by the user
//   Functions          the sympy.* functions and the values they take
//   Methods            the methods of expressions and polynomials
//   Broken invariants  texts that stop the thread

#include <string_view>

namespace sym::text {

// ---------------------------------------------------------------------------------
// Reading

inline constexpr std::string_view missing_or_too_long = "the expression is missing or too long";
inline constexpr std::string_view cannot_read = "cannot read the expression {}";  // the text's repr
inline constexpr std::string_view too_complex = "the expression is too complex";
inline constexpr std::string_view undefined = "the expression is undefined";
inline constexpr std::string_view unsupported_syntax = "unsupported syntax in {}";
inline constexpr std::string_view unknown_name = "unknown name {} (this capability uses {})";  // repr, known names
inline constexpr std::string_view division_by_zero = "division by zero in the expression";
inline constexpr std::string_view exponent_too_large = "exponents are limited to 64 in size";

// ---------------------------------------------------------------------------------
// Functions

inline constexpr std::string_view unknown_function = "sympy.{}";
inline constexpr std::string_view missing_function_argument = "sympy.{}() missing an argument";
inline constexpr std::string_view cannot_use_as_expression = "cannot use {} as an expression";  // type name
inline constexpr std::string_view variable_expected = "a variable is expected";
inline constexpr std::string_view too_deeply_nested = "expression too deeply nested";
inline constexpr std::string_view too_large = "expression too large";
inline constexpr std::string_view not_convertible_to_float = "Cannot convert expression to float";
inline constexpr std::string_view diff_count_too_large = "diff() count too large";
inline constexpr std::string_view diff_needs_variable = "diff() needs a variable";
inline constexpr std::string_view poly_without_generator = "Poly without a generator";
inline constexpr std::string_view not_a_polynomial = "PolynomialError";
inline constexpr std::string_view sign_of_value = "sign() of this value";
inline constexpr std::string_view sign_undecided = "sign";

// ---------------------------------------------------------------------------------
// Methods

inline constexpr std::string_view unknown_expression_method = "expression method .{}";
inline constexpr std::string_view missing_expression_argument = ".{}() missing an argument";
inline constexpr std::string_view subs_arguments = "subs() arguments";
inline constexpr std::string_view unknown_polynomial_method = "polynomial method .{}";
inline constexpr std::string_view eval_needs_point = "eval() needs a point";
inline constexpr std::string_view irrational_polynomial_method =
    "method .{} of a polynomial with irrational coefficients";

// ---------------------------------------------------------------------------------
// Broken invariants

inline constexpr std::string_view wrong_node = "expected a symbolic {}";  // the node form wanted
inline constexpr std::string_view expr_required = "expected an Expr value, got {}";
inline constexpr std::string_view poly_required = "expected a Poly value, got {}";
inline constexpr std::string_view fixed_pattern = "a fixed pattern";
inline constexpr std::string_view polynomial_arithmetic_refused = "polynomial arithmetic refused a reading";
inline constexpr std::string_view power_not_expanded = "a power of a sum outside the expanded powers";

}  // namespace sym::text
