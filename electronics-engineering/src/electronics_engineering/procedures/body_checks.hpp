#pragma once
// The helper layer of procedure bodies, part 4: what bodies of several topics share.
//
//   Checks            a failure ends the body with its Value error (a refusal)
//   Constants         numbers read as literals are, and the tuple of rectifier circuits,
//                     which each thread builds for itself
//   Shared formulas   parallel, db, hybrid_pi, code_bits, thermal_voltage

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "electronics_engineering/procedures/body_functions.hpp"
#include "electronics_engineering/procedures/body_values.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/runtime/math.hpp"

namespace procedures::inline body {

// ---------------------------------------------------------------------------------
// Checks: a failure ends the body with its Value error (a refusal).

void check_positive(std::string_view names, std::initializer_list<V> values);
void check_positive(std::string_view names, const V& values);
void check_nonnegative(std::string_view names, std::initializer_list<V> values);
void check_nonnegative(std::string_view names, const V& values);
void check_finite(std::initializer_list<V> values);
void check_finite(const V& values);
void check_beta(const V& beta);
void check_active(const V& VCE);
void require(bool condition, std::string_view message);
void require(const V& condition, std::string_view message);

// CHECK_POSITIVE(VS, R, Is, n, T) is check_positive("VS, R, Is, n and T", {VS, R, Is, n,
// T}), and CHECK_NONNEGATIVE the same for check_nonnegative: a refusal names the values
// as the check writes them, so each name is written once. One name reads "T", two read
// "Rf and R1". A refusal that words its values otherwise ("the load currents") gives its
// own text to check_positive or check_nonnegative.
#define CHECK_POSITIVE(...) \
  ::procedures::body::check_positive(::procedures::body::checked_names<#__VA_ARGS__>, {__VA_ARGS__})
#define CHECK_NONNEGATIVE(...) \
  ::procedures::body::check_nonnegative(::procedures::body::checked_names<#__VA_ARGS__>, {__VA_ARGS__})

// The names of a check as its refusal says them, joined when the program is compiled
// from the names as the preprocessor writes them ("VS, R, Is, n, T"). Each must be the
// name of a value: an expression among them does not compile.
template <std::size_t N>
struct CheckedNames {
  // The said list is longer than the written one by at most one character at each
  // comma (", ") and four at the last (" and ").
  char text[2 * N + 4] = {};
  std::size_t length = 0;

  consteval CheckedNames(const char (&written)[N]) {
    std::size_t count = 1;
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (written[i] == ',') ++count;
    }
    std::size_t at = skip_spaces(written, 0);
    for (std::size_t index = 0; index < count; ++index) {
      std::size_t end = at;
      while (end + 1 < N && is_name_character(written[end])) ++end;
      if (end == at || ascii::is_digit(written[at])) throw "a check names its values: names only, no expressions";
      if (index > 0) append(index + 1 == count ? " and " : ", ");
      for (std::size_t i = at; i < end; ++i) text[length++] = written[i];
      at = skip_spaces(written, end);
      const char after = index + 1 < count ? ',' : '\0';
      if (written[at] != after) throw "a check names its values: names only, no expressions";
      at = skip_spaces(written, at + 1);
    }
  }

 private:
  // Plain constexpr helpers: clang 14 refuses consteval functions called from a
  // consteval constructor as not constant.
  static constexpr bool is_name_character(char c) {
    return ascii::is_letter(c) || ascii::is_digit(c) || c == '_';
  }
  static constexpr std::size_t skip_spaces(const char (&written)[N], std::size_t at) {
    while (at + 1 < N && written[at] == ' ') ++at;
    return at;
  }
  constexpr void append(std::string_view separator) {
    for (char c : separator) text[length++] = c;
  }
};

template <CheckedNames Names>
inline constexpr std::string_view checked_names{Names.text, Names.length};

// ---------------------------------------------------------------------------------
// Constants. A Float is held in place, so the numbers are plain constants, read as
// literals are; the Tuple of texts is a runtime value, which never crosses threads: each
// thread builds its own on first read and gets a copy on every read.

inline constexpr double ln2 = 0.6931471805599453;
inline constexpr double ln3 = 1.0986122886681098;
using pymath::pi;
inline constexpr double two_pi = 2 * pi;  // exact: doubling changes only the exponent
inline constexpr double q_e = 1.602176634e-19;    // elementary charge, C
inline constexpr double k_b = 1.380649e-23;       // Boltzmann constant, J/K
inline constexpr double eps0 = 8.8541878128e-12;  // vacuum permittivity, F/m
inline constexpr double t0c = 273.15;             // 0 degC in K
V rectifier_circuits();

// ---------------------------------------------------------------------------------
// Shared formulas, lazy like the operators: each computes its operands in its place in
// an expression and then runs its steps, written once as the lambda applied to them.

// 1 / (1/r1 + 1/r2 + ...), summed from the left over the items of rs.
template <Operand X>
auto parallel(X&& resistances) {
  return lazy(
      [](V rs) -> V {
        V total = 0.0;
        for (V r : each(rs)) total += 1.0 / r;
        return 1.0 / total;
      },
      std::forward<X>(resistances));
}

// 20 × log10(abs(x)).
template <Operand X>
auto db(X&& ratio) {
  return lazy([](V x) -> V { return 20.0 * log10(abs(x)); }, std::forward<X>(ratio));
}

// The Tuple (gm, r_pi) = (IC / VT, beta / gm), after a positivity check.
template <Operand A, Operand B, Operand C>
auto hybrid_pi(A&& collector_current, B&& current_gain, C&& thermal) {
  return lazy(
      [](V IC, V beta, V VT) -> V {
        CHECK_POSITIVE(IC, beta, VT);
        V gm = IC / VT;
        V r_pi = beta / gm;
        return tuple({gm, r_pi});
      },
      std::forward<A>(collector_current), std::forward<B>(current_gain), std::forward<C>(thermal));
}

// The n low bits of code as a Str of "0" and "1", most significant first. Floor division
// and modulo follow Python's signs: a negative code gives the bits of its two's
// complement; an n of 0 or less gives "".
template <Operand A, Operand B>
auto code_bits(A&& converter_code, B&& bit_count) {
  return lazy(
      [](V code, V n) -> V {
        V s = "";
        V i = n - 1;
        while (0 <= i) {
          V b = floordiv(code, pow(2, i)) % 2;
          if (b == 1)
            s += "1";
          else
            s += "0";
          i -= 1;
        }
        return s;
      },
      std::forward<A>(converter_code), std::forward<B>(bit_count));
}

// k_B × T / q_e in volts; T is not checked.
template <Operand X>
auto thermal_voltage(X&& temperature) {
  return lazy([](V T) -> V { return (k_b * T) / q_e; }, std::forward<X>(temperature));
}

}  // namespace procedures::body
