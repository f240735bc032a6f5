#include "zelq/sym/print.hpp"

#include <algorithm>
#include <numeric>

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/pow.hpp"

namespace sym {
namespace {

std::string number_text(const py::Rational& r) {
  if (r.is_integer()) return r.numerator().get_str();
  return r.numerator().get_str() + "/" + r.denominator().get_str();
}

std::string join(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
  return text;
}

// open + inner + close, appended in order (g++ 12 warns falsely about prepending to a
// temporary string).
std::string wrap(const char* open, const std::string& inner, const char* close) {
  std::string text(open);
  text += inner;
  text += close;
  return text;
}

bool is_negative_number(const SymExpr& x) { return x.is_number() && x.as_number().sign() < 0; }

class Printer {
 public:
  std::string text(const SymExpr& x, std::uint32_t level) const {
    if (level > max_depth) return "...";
    switch (x.kind()) {
      case ExprKind::Number: return number_text(x.as_number());
      case ExprKind::Pi: return "pi";
      case ExprKind::E: return "E";
      case ExprKind::Zoo: return "zoo";
      case ExprKind::Nan: return "nan";
      case ExprKind::Symbol: return *x.as_symbol().name;
      case ExprKind::Add: return sum(x, level + 1);
      case ExprKind::Mul: return product(x, level + 1);
      case ExprKind::Pow: return power(*x.as_pow().base, *x.as_pow().exponent, level + 1);
      case ExprKind::Func:
        return std::string(func_name(x.as_func().kind)) + wrap("(", text(*x.as_func().argument, level + 1), ")");
    }
    return "";
  }

 private:
  std::string sum(const SymExpr& x, std::uint32_t level) const {
    std::vector<const SymExpr*> terms;
    for (const SymExpr& term : *x.as_add().terms) terms.push_back(&term);
    std::stable_sort(terms.begin(), terms.end(), [](const SymExpr* a, const SymExpr* b) { return print_before(*a, *b); });
    std::string out = text(*terms.front(), level);
    for (std::size_t i = 1; i < terms.size(); ++i) {
      const std::string term = text(*terms[i], level);
      out += term.starts_with('-') ? " - " : " + ";
      out.append(term, term.starts_with('-') ? 1 : 0);
    }
    return out;
  }

  // A factor in parentheses only when it is a sum.
  std::string factor(const SymExpr& f, std::uint32_t level) const {
    return f.is(ExprKind::Add) ? wrap("(", text(f, level), ")") : text(f, level);
  }

  std::string product(const SymExpr& x, std::uint32_t level) const {
    auto [c, rest] = split_coeff(x);
    std::vector<SymExpr> factors = rest.is(ExprKind::Mul) ? *rest.as_mul().factors : std::vector<SymExpr>{rest};
    std::vector<SymExpr> above, below;
    for (SymExpr& f : factors) {
      const bool inverse = f.is(ExprKind::Pow) && is_negative_number(*f.as_pow().exponent);
      if (inverse) {
        below.push_back(pow(*f.as_pow().base, SymExpr::number(-f.as_pow().exponent->as_number())));
      } else {
        above.push_back(std::move(f));
      }
    }
    const mpz_class p = abs(c.numerator());
    std::vector<std::string> numerator, denominator;
    if (p != 1 || above.empty()) numerator.push_back(p.get_str());
    for (const SymExpr& f : above) numerator.push_back(factor(f, level));
    if (c.denominator() != 1) denominator.push_back(c.denominator().get_str());
    for (const SymExpr& f : below) denominator.push_back(factor(f, level));

    std::string out = c.sign() < 0 ? "-" : "";
    out += join(numerator, "*");
    if (denominator.size() == 1) out += wrap("/", denominator.front(), "");
    if (denominator.size() > 1) out += wrap("/(", join(denominator, "*"), ")");
    return out;
  }

  std::string power(const SymExpr& base, const SymExpr& exponent, std::uint32_t level) const {
    const std::string plain = text(base, level);
    const bool wrapped = base.is(ExprKind::Add) || base.is(ExprKind::Mul) || base.is(ExprKind::Pow) ||
                         is_negative_number(base) || (base.is_number() && !base.as_number().is_integer());
    const std::string b = wrapped ? wrap("(", plain, ")") : plain;
    if (exponent.is_number()) {
      const py::Rational& e = exponent.as_number();
      if (e == py::Rational::from_parts(1, 2)) return wrap("sqrt(", plain, ")");
      if (e == py::Rational::from_i64(-1)) return wrap("1/", b, "");
      if (e == py::Rational::from_parts(-1, 2)) return wrap("1/sqrt(", plain, ")");
      if (e.is_integer() && e.sign() > 0) return b + wrap("**", number_text(e), "");
      return b + wrap("**(", number_text(e), ")");
    }
    const bool bare = exponent.is(ExprKind::Pi) || exponent.is(ExprKind::E) || exponent.is(ExprKind::Symbol);
    return b + (bare ? wrap("**", text(exponent, level), "") : wrap("**(", text(exponent, level), ")"));
  }
};

}  // namespace

std::string expr_to_string(const SymExpr& expr) { return Printer().text(expr, 1); }

py::Rational print_degree(const SymExpr& term) {
  switch (term.kind()) {
    case ExprKind::Symbol: return py::Rational::from_i64(1);
    case ExprKind::Pow: {
      const Pow& power = term.as_pow();
      if (power.base->is(ExprKind::Symbol) && power.exponent->is_number()) return power.exponent->as_number();
      return py::Rational();
    }
    case ExprKind::Mul: {
      py::Rational degree;
      for (const SymExpr& factor : *term.as_mul().factors) degree = degree + print_degree(factor);
      return degree;
    }
    default: return py::Rational();
  }
}

bool print_before(const SymExpr& a, const SymExpr& b) {
  const std::strong_ordering degrees = print_degree(a) <=> print_degree(b);
  return degrees > 0 || (degrees == 0 && !a.is_number() && b.is_number());
}

}  // namespace sym
