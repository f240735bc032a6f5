// The math module.
//
//   Gamma functions         lanczos_sum, sinpi, gamma, lgamma
//   Rows of the module      one function per name, on the argument read as a double
//   Exact paths             big-integer logarithms and integer rounding of fractions
//   call                    the dispatch by name

#include "zelq/runtime/math.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/frac.hpp"

namespace pymath {
namespace {

using py::PyError;
using py::PyValue;
using py::Result;

PyError domain_error() { return PyError::value(py::text::math_domain); }

// ---------------------------------------------------------------------------------
// Gamma functions

constexpr double log_pi = 1.1447298858494002;
constexpr double lanczos_g = 6.024680040776729583740234375;
constexpr double lanczos_g_minus_half = 5.524680040776729583740234375;
constexpr int lanczos_terms = 13;

constexpr double lanczos_numerator[lanczos_terms] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};
constexpr double lanczos_denominator[lanczos_terms] = {
    0, 39916800, 120543840, 150917976, 105258076, 45995730, 13339535, 2637558, 357423, 32670, 1925, 66, 1,
};

// 0! to 22!, each exact in a double.
constexpr std::array<double, 23> factorials = [] {
  std::array<double, 23> table{};
  table[0] = 1.0;
  for (int n = 1; n < 23; ++n) table[n] = table[n - 1] * n;
  return table;
}();

bool is_integral(double x) { return std::floor(x) == x; }

}  // namespace

double lanczos_sum(double x) {
  double num = 0.0;
  double den = 0.0;
  // Horner in x below 5, in 1/x above, so that neither sum overflows.
  if (x < 5.0) {
    for (int i = lanczos_terms - 1; i >= 0; --i) {
      num = num * x + lanczos_numerator[i];
      den = den * x + lanczos_denominator[i];
    }
  } else {
    for (int i = 0; i < lanczos_terms; ++i) {
      num = num / x + lanczos_numerator[i];
      den = den / x + lanczos_denominator[i];
    }
  }
  return num / den;
}

double sinpi(double x) {
  double y = std::fmod(std::fabs(x), 2.0);
  // y reduced to the nearest quarter period keeps the argument of sin/cos within pi/4.
  int n = static_cast<int>(std::round(2.0 * y));
  double r = 0.0;
  switch (n) {
    case 0: r = std::sin(pi * y); break;
    case 1: r = std::cos(pi * (y - 0.5)); break;
    case 2: r = std::sin(pi * (1.0 - y)); break;
    case 3: r = -std::cos(pi * (y - 1.5)); break;
    case 4: r = std::sin(pi * (y - 2.0)); break;
    default: zelq::stop_thread(py::text::sinpi_out_of_range);
  }
  // sin(pi x) is odd.
  return std::copysign(1.0, x) * r;
}

MathResult gamma(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) {
    if (x > 0) return x;
    return MathFault::Domain;
  }
  if (x == 0.0) return MathFault::Domain;
  if (is_integral(x)) {
    if (x < 0.0) return MathFault::Domain;
    if (x <= 23.0) return factorials[static_cast<int>(x) - 1];
  }
  double a = std::fabs(x);
  if (a < 1e-20) {
    double r = 1.0 / x;
    if (std::isinf(r)) return MathFault::Range;
    return r;
  }
  if (a > 200.0) {
    // Far beyond the double range for x > 0, far below the smallest subnormal for x < 0.
    if (x < 0.0) return 0.0 / sinpi(x);
    return MathFault::Range;
  }

  double y = a + lanczos_g_minus_half;
  // The rounding error of that sum, carried as a first-order correction.
  double z = 0.0;
  if (a > lanczos_g_minus_half) {
    z = (y - a) - lanczos_g_minus_half;
  } else {
    z = (y - lanczos_g_minus_half) - a;
  }
  z = z * lanczos_g / y;

  double r = 0.0;
  if (x < 0.0) {
    // Reflection: gamma(-a) = -pi / (sin(pi a) a gamma(a)).
    r = -pi / sinpi(a) / a * std::exp(y) / lanczos_sum(a);
    r = r - z * r;
    if (a < 140.0) {
      r = r / std::pow(y, a - 0.5);
    } else {
      // y^(a - 0.5) itself would overflow although the quotient does not.
      double s = std::pow(y, a / 2.0 - 0.25);
      r = r / s;
      r = r / s;
    }
  } else {
    r = lanczos_sum(a) / std::exp(y);
    r = r + z * r;
    if (a < 140.0) {
      r = r * std::pow(y, a - 0.5);
    } else {
      double s = std::pow(y, a / 2.0 - 0.25);
      r = r * s;
      r = r * s;
    }
  }
  if (std::isinf(r)) return MathFault::Range;
  return r;
}

MathResult lgamma(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return std::numeric_limits<double>::infinity();
  if (is_integral(x) && x <= 2.0) {
    if (x <= 0.0) return MathFault::Domain;
    return 0.0;
  }
  double a = std::fabs(x);
  if (a < 1e-20) return -std::log(a);

  double r = std::log(lanczos_sum(a)) - lanczos_g + (a - 0.5) * (std::log(lanczos_g + a - 0.5) - 1.0);
  if (x < 0.0) r = log_pi - std::log(std::fabs(sinpi(a))) - std::log(a) - r;
  if (std::isinf(r)) return MathFault::Range;
  return r;
}

double log_by_name(std::string_view name, double t) {
  if (name == "log10") return num::log10(t);
  if (name == "log") return std::log(t);
  return std::log2(t);
}

namespace {

PyValue real(double r) { return PyValue::from_float(r); }

Result<PyValue> from_math_result(MathResult r) {
  if (r.ok()) return real(r.value());
  if (std::move(r).error() == MathFault::Domain) return domain_error();
  return PyError::overflow();
}

// ---------------------------------------------------------------------------------
// Rows of the module

// The form on a Float (math.hpp) of the function with this name.
consteval FloatFunction form_of(std::string_view name) {
  Function found;
  if (!find_function(name, found) || !has_float_form(found)) throw "no form on a Float";
  return float_function(found);
}

// The row of a function that gives a Float: its form on a Float, as a value.
template <FloatFunction form>
Result<PyValue> float_row(double d) {
  return from_math_result(form(d));
}

Result<PyValue> isnan_row(double d) { return PyValue::boolean(std::isnan(d)); }
Result<PyValue> isinf_row(double d) { return PyValue::boolean(std::isinf(d)); }
Result<PyValue> isfinite_row(double d) { return PyValue::boolean(std::isfinite(d)); }

using FloatRow = Result<PyValue> (*)(double);

template <FloatRow row>
Result<PyValue> on_double(const PyValue& x) {
  double d = TRY(py::to_f64(x));
  return row(d);
}

// floor, ceil and trunc of a number read as a double; integers are returned as they are.
template <double (*round)(double)>
Result<PyValue> to_integer(const PyValue& x) {
  if (x.is_int()) return x;
  if (x.is_bool()) return PyValue::integer(x.as_bool() ? 1 : 0);
  double d = TRY(py::to_f64(x));
  if (std::isnan(d)) return PyError::value(py::text::nan_to_integer);
  if (std::isinf(d)) return PyError::overflow();
  return py::float_to_int(round(d));
}

double floor_of(double d) { return std::floor(d); }
double ceil_of(double d) { return std::ceil(d); }
double trunc_of(double d) { return std::trunc(d); }

struct MathFunction {
  std::string_view name;
  Result<PyValue> (*apply)(const PyValue& x);
  FloatRow float_row = nullptr;  // what apply does with a Float, for the functions read as a double
};

constexpr MathFunction functions[] = {
    {"sqrt", on_double<float_row<form_of("sqrt")>>, float_row<form_of("sqrt")>},
    {"exp", on_double<float_row<form_of("exp")>>, float_row<form_of("exp")>},
    {"expm1", on_double<float_row<form_of("expm1")>>, float_row<form_of("expm1")>},
    {"log", on_double<float_row<form_of("log")>>, float_row<form_of("log")>},
    {"log2", on_double<float_row<form_of("log2")>>, float_row<form_of("log2")>},
    {"log10", on_double<float_row<form_of("log10")>>, float_row<form_of("log10")>},
    {"log1p", on_double<float_row<form_of("log1p")>>, float_row<form_of("log1p")>},
    {"sin", on_double<float_row<form_of("sin")>>, float_row<form_of("sin")>},
    {"cos", on_double<float_row<form_of("cos")>>, float_row<form_of("cos")>},
    {"tan", on_double<float_row<form_of("tan")>>, float_row<form_of("tan")>},
    {"asin", on_double<float_row<form_of("asin")>>, float_row<form_of("asin")>},
    {"acos", on_double<float_row<form_of("acos")>>, float_row<form_of("acos")>},
    {"atan", on_double<float_row<form_of("atan")>>, float_row<form_of("atan")>},
    {"sinh", on_double<float_row<form_of("sinh")>>, float_row<form_of("sinh")>},
    {"cosh", on_double<float_row<form_of("cosh")>>, float_row<form_of("cosh")>},
    {"tanh", on_double<float_row<form_of("tanh")>>, float_row<form_of("tanh")>},
    {"asinh", on_double<float_row<form_of("asinh")>>, float_row<form_of("asinh")>},
    {"acosh", on_double<float_row<form_of("acosh")>>, float_row<form_of("acosh")>},
    {"atanh", on_double<float_row<form_of("atanh")>>, float_row<form_of("atanh")>},
    {"erf", on_double<float_row<form_of("erf")>>, float_row<form_of("erf")>},
    {"erfc", on_double<float_row<form_of("erfc")>>, float_row<form_of("erfc")>},
    {"gamma", on_double<float_row<form_of("gamma")>>, float_row<form_of("gamma")>},
    {"lgamma", on_double<float_row<form_of("lgamma")>>, float_row<form_of("lgamma")>},
    {"fabs", on_double<float_row<form_of("fabs")>>, float_row<form_of("fabs")>},
    {"radians", on_double<float_row<form_of("radians")>>, float_row<form_of("radians")>},
    {"degrees", on_double<float_row<form_of("degrees")>>, float_row<form_of("degrees")>},
    {"isnan", on_double<isnan_row>, isnan_row},
    {"isinf", on_double<isinf_row>, isinf_row},
    {"isfinite", on_double<isfinite_row>, isfinite_row},
    {"floor", to_integer<floor_of>},
    {"ceil", to_integer<ceil_of>},
    {"trunc", to_integer<trunc_of>},
};

constexpr bool table_in_name_order() {
  if (std::size(functions) != std::size(function_names)) return false;
  for (std::size_t i = 0; i < std::size(functions); ++i) {
    if (functions[i].name != function_names[i]) return false;
  }
  return true;
}
static_assert(table_in_name_order(), "function_names lists the table's names in its order");

const MathFunction* find_row(std::string_view name) {
  Function found;
  if (!find_function(name, found)) return nullptr;
  return &functions[found.index];
}

// ---------------------------------------------------------------------------------
// Exact paths

bool is_rounding(std::string_view name) { return name == "floor" || name == "ceil" || name == "trunc"; }
bool is_logarithm(std::string_view name) { return name == "log" || name == "log2" || name == "log10"; }

// The logarithm of an integer beyond the double range, from x = t * 2^m with t in
// [0.5, 1): log(t) + m log(2).
Result<PyValue> huge_logarithm(std::string_view name, const mpz_class& x) {
  if (x < 0) return domain_error();
  std::size_t m = mpz_sizeinbase(x.get_mpz_t(), 2);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 2, m);
  double t = py::ratio_to_double(x, scale);
  if (t == 1.0) {
    // Rounded up to the next power of two.
    t = 0.5;
    ++m;
  }
  double log_of_two = name == "log10" ? 0.3010299956639812 : name == "log" ? std::log(2.0) : 1.0;
  return real(log_by_name(name, t) + static_cast<double>(m) * log_of_two);
}

Result<PyValue> round_fraction(std::string_view name, const py::Rational& x) {
  if (name == "floor") return py::from_bigint(x.floor());
  if (name == "ceil") return py::from_bigint(-(-x).floor());
  return py::from_bigint(x.truncate().numerator());
}

}  // namespace

// ---------------------------------------------------------------------------------
// call

namespace {

Result<PyValue> call_row(const MathFunction& row, const PyValue& x) {
  const std::string_view name = row.name;
  if (x.is_bigint()) {
    if (is_rounding(name)) return x;
    if (is_logarithm(name)) {
      const mpz_class& n = x.as_bigint();
      if (std::isinf(py::bigint_to_double(abs(n)))) return huge_logarithm(name, n);
    }
  }
  if (x.is_fraction() && is_rounding(name)) return round_fraction(name, x.payload<py::FractionBlock>().value);
  return row.apply(x);
}

}  // namespace

Result<PyValue> call(std::string_view name, const PyValue& x) {
  const MathFunction* row = find_row(name);
  if (!row) {
    // The argument is read before the name is found wanting, so its error comes first.
    TRY(py::to_f64(x));
    return PyError::unsupported(msg::fill(py::text::unknown_math_function, name));
  }
  return call_row(*row, x);
}

Result<PyValue> call(Function function, const PyValue& x) {
  const MathFunction& row = functions[function.index];
  // A Float takes no exact path: straight to the function on its double.
  if (x.is_float() && row.float_row) return row.float_row(x.as_float());
  return call_row(row, x);
}

}  // namespace pymath
