#include "zelq/sym/print.hpp"

// Sections: numbers as text; the order of a sum's terms; the printer; the entries.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"

namespace sym {
namespace {

// The decimal digits of |n|, written in place.
void append_magnitude(std::string& out, const mpz_class& n) {
  mpz_t magnitude;
  mpz_roinit_n(magnitude, mpz_limbs_read(n.get_mpz_t()), static_cast<mp_size_t>(mpz_size(n.get_mpz_t())));
  const std::size_t start = out.size();
  out.resize(start + mpz_sizeinbase(magnitude, 10) + 1);  // the size may be one too large, and the null
  mpz_get_str(out.data() + start, 10, magnitude);
  out.resize(start + std::char_traits<char>::length(out.data() + start));
}

void append_integer(std::string& out, const mpz_class& n) {
  if (sgn(n) < 0) out += '-';
  append_magnitude(out, n);
}

void append_number(std::string& out, const py::Rational& r) {
  append_integer(out, r.numerator());
  if (r.is_integer()) return;
  out += '/';
  append_integer(out, r.denominator());
}

bool is_negative_number(const SymExpr& x) { return x.is_number() && x.as_number().sign() < 0; }

bool is_ratio(const py::Rational& r, long numerator, unsigned long denominator) {
  return r.denominator() == denominator && r.numerator() == numerator;
}

// A factor of a product that is written under the fraction bar.
bool is_inverse(const SymExpr& f) { return f.is(ExprKind::Pow) && is_negative_number(*f.as_pow().exponent); }

// The printing degree, or none where it is 0 without any symbol to count: numbers and
// most factors of a coefficient. Forming no exact number for those keeps the keys of
// the many short sums in a large coefficient cheap.
std::optional<py::Rational> counted_degree(const SymExpr& term) {
  switch (term.kind()) {
    case ExprKind::Symbol: return py::Rational::from_i64(1);
    case ExprKind::Pow: {
      const Pow& power = term.as_pow();
      if (power.base->is(ExprKind::Symbol) && power.exponent->is_number()) return power.exponent->as_number();
      return std::nullopt;
    }
    case ExprKind::Mul: {
      std::optional<py::Rational> degree;
      for (const SymExpr& factor : *term.as_mul().factors) {
        std::optional<py::Rational> part = counted_degree(factor);
        if (part) degree = degree ? *degree + *part : std::move(*part);
      }
      return degree;
    }
    default: return std::nullopt;
  }
}

// What places a term in a sum, formed once per term: the sort compares these rather than
// forming two degrees at each comparison.
struct PrintKey {
  std::optional<py::Rational> degree;  // none for 0
  bool is_number;
};

PrintKey print_key(const SymExpr& term) { return {counted_degree(term), term.is_number()}; }

std::strong_ordering degree_order(const std::optional<py::Rational>& a, const std::optional<py::Rational>& b) {
  if (a && b) return *a <=> *b;
  if (a) return a->sign() <=> 0;
  if (b) return 0 <=> b->sign();
  return std::strong_ordering::equal;
}

bool key_before(const PrintKey& a, const PrintKey& b) {
  const std::strong_ordering degrees = degree_order(a.degree, b.degree);
  return degrees > 0 || (degrees == 0 && !a.is_number && b.is_number);
}

struct KeyedTerm {
  PrintKey key;
  const SymExpr* term;
};

// Appends the text of each node to one string, so that a part's text is written once
// where it ends up rather than built apart and copied into each enclosing part.
class Printer {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  void write(const SymExpr& x, std::uint32_t level) {
    if (level > max_depth) {
      out_ += "...";
      return;
    }
    switch (x.kind()) {
      case ExprKind::Number: append_number(out_, x.as_number()); return;
      case ExprKind::Pi: out_ += "pi"; return;
      case ExprKind::E: out_ += "E"; return;
      case ExprKind::Zoo: out_ += "zoo"; return;
      case ExprKind::Nan: out_ += "nan"; return;
      case ExprKind::Symbol: out_ += *x.as_symbol().name; return;
      case ExprKind::Add: sum(*x.as_add().terms, level + 1); return;
      case ExprKind::Mul: product(*x.as_mul().factors, level + 1); return;
      case ExprKind::Pow: power(*x.as_pow().base, *x.as_pow().exponent, level + 1); return;
      case ExprKind::Func:
        out_ += func_name(x.as_func().kind);
        enclosed("(", *x.as_func().argument, level + 1);
        return;
    }
  }

 private:
  // The terms in printing order: by their keys, a stable sort, so that terms the keys do
  // not separate keep the sum's own order. The keys of the sums being written stand one
  // after another in keyed_, each sum's by index, as writing a term may add more.
  void sum(const std::vector<SymExpr>& terms, std::uint32_t level) {
    const std::size_t first = keyed_.size();
    for (const SymExpr& term : terms) keyed_.push_back({print_key(term), &term});
    stable_sort_short(keyed_.begin() + static_cast<std::ptrdiff_t>(first), keyed_.end(),
                      [](const KeyedTerm& a, const KeyedTerm& b) { return key_before(a.key, b.key); });
    write(*keyed_[first].term, level);
    for (std::size_t i = first + 1; i < first + terms.size(); ++i) {
      const std::size_t separator = out_.size();
      out_ += " + ";
      write(*keyed_[i].term, level);
      // A term whose text starts with "-" lends that sign to the separator.
      const std::size_t term_start = separator + 3;
      if (out_.size() > term_start && out_[term_start] == '-') {
        out_[separator + 1] = '-';
        out_.erase(term_start, 1);
      }
    }
    keyed_.resize(first);
  }

  // A factor in parentheses only when it is a sum.
  void factor(const SymExpr& f, std::uint32_t level) {
    if (f.is(ExprKind::Add)) return enclosed("(", f, level);
    write(f, level);
  }

  // -c*n1*n2/(d*m1*m2) for the coefficient c = (+-)p/d, the numerator factors n and the
  // factors m**e that stand as m**-e in the product. The coefficient leads a product in
  // canonical form.
  void product(const std::vector<SymExpr>& factors, std::uint32_t level) {
    const py::Rational* c = !factors.empty() && factors.front().is_number() ? &factors.front().as_number() : nullptr;
    const std::span<const SymExpr> rest = std::span(factors).subspan(c ? 1 : 0);
    const auto below = static_cast<std::size_t>(std::count_if(rest.begin(), rest.end(), is_inverse));
    const bool above = below < rest.size();
    const bool whole = !c || c->is_integer();

    if (c && c->sign() < 0) out_ += '-';
    bool first = true;
    auto separate = [&] {
      if (!first) out_ += '*';
      first = false;
    };
    if ((c && mpz_cmpabs_ui(c->numerator().get_mpz_t(), 1) != 0) || !above) {
      separate();
      if (c) {
        append_magnitude(out_, c->numerator());
      } else {
        out_ += '1';
      }
    }
    for (const SymExpr& f : rest) {
      if (is_inverse(f)) continue;
      separate();
      factor(f, level);
    }

    const std::size_t denominator_items = (whole ? 0 : 1) + below;
    if (denominator_items == 0) return;
    out_ += denominator_items == 1 ? "/" : "/(";
    first = true;
    if (!whole) {
      separate();
      append_integer(out_, c->denominator());
    }
    for (const SymExpr& f : rest) {
      if (!is_inverse(f)) continue;
      separate();
      factor(pow(*f.as_pow().base, SymExpr::number(-f.as_pow().exponent->as_number())), level);
    }
    if (denominator_items > 1) out_ += ')';
  }

  // The base, in parentheses when it is a sum, product, power, negative number or
  // fraction.
  void base_text(const SymExpr& base, std::uint32_t level) {
    const bool wrapped = base.is(ExprKind::Add) || base.is(ExprKind::Mul) || base.is(ExprKind::Pow) ||
                         is_negative_number(base) || (base.is_number() && !base.as_number().is_integer());
    if (wrapped) return enclosed("(", base, level);
    write(base, level);
  }

  void power(const SymExpr& base, const SymExpr& exponent, std::uint32_t level) {
    if (exponent.is_number()) {
      const py::Rational& e = exponent.as_number();
      if (is_ratio(e, 1, 2)) return enclosed("sqrt(", base, level);
      if (is_ratio(e, -1, 1)) {
        out_ += "1/";
        return base_text(base, level);
      }
      if (is_ratio(e, -1, 2)) return enclosed("1/sqrt(", base, level);
      base_text(base, level);
      if (e.is_integer() && e.sign() > 0) {
        out_ += "**";
        return append_number(out_, e);
      }
      out_ += "**(";
      append_number(out_, e);
      out_ += ')';
      return;
    }
    base_text(base, level);
    const bool bare = exponent.is(ExprKind::Pi) || exponent.is(ExprKind::E) || exponent.is(ExprKind::Symbol);
    if (bare) {
      out_ += "**";
      return write(exponent, level);
    }
    out_ += "**";
    enclosed("(", exponent, level);
  }

  // open, the text of x, then ")".
  void enclosed(const char* open, const SymExpr& x, std::uint32_t level) {
    out_ += open;
    write(x, level);
    out_ += ')';
  }

  std::string& out_;
  std::vector<KeyedTerm> keyed_;
};

}  // namespace

std::string expr_to_string(const SymExpr& expr) {
  std::string text;
  Printer(text).write(expr, 1);
  return text;
}

py::Rational print_degree(const SymExpr& term) { return counted_degree(term).value_or(py::Rational()); }

bool print_before(const SymExpr& a, const SymExpr& b) { return key_before(print_key(a), print_key(b)); }

}  // namespace sym
