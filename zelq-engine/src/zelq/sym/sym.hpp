#pragma once
// Symbolic expressions: the payload of Expr values.
//
//   Shared         non-atomic counted pointer to an immutable shared part
//   FuncKind       the elementary functions, in their fixed order
//   SymExpr        the ten node variants, in their fixed order
//   expr_eq        structural equality
//   eval_f64       numeric value with a symbol lookup
//   expr_to_string the text of an expression
//
// Every SymExpr held by a runtime value is in canonical form: the canonicalising
// constructors (sums, products, powers, functions) are the only makers of Add, Mul, Pow
// and Func nodes. The node constructors below wrap parts that already obey that form.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "zelq/runtime/frac.hpp"

namespace sym {

// A shared, never-changing part of an expression. The count is not atomic: expressions
// stay on the thread that made them. A count that would overflow ends the process.
template <class T>
class Shared {
 public:
  explicit Shared(T value) : node_(new Node{1, std::move(value)}) {}
  Shared(const Shared& other) : node_(other.node_) { retain(); }
  Shared(Shared&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  Shared& operator=(Shared other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }
  ~Shared() { release(); }

  const T& operator*() const { return node_->value; }
  const T* operator->() const { return &node_->value; }
  // One shared object: equal without looking inside.
  bool same(const Shared& other) const { return node_ == other.node_; }
  std::uint32_t use_count() const { return node_ ? node_->count : 0; }

 private:
  struct Node {
    std::uint32_t count;
    T value;
  };
  void retain() {
    if (!node_) return;
    if (node_->count == std::numeric_limits<std::uint32_t>::max()) std::abort();
    ++node_->count;
  }
  void release() {
    if (node_ && --node_->count == 0) delete node_;
    node_ = nullptr;
  }
  Node* node_;
};

enum class FuncKind : std::uint8_t {
  Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs,
};

// "sin", "cos", ..., "exp", "log", "Abs".
const char* func_name(FuncKind kind);

class SymExpr;

struct Pi {};
struct E {};
struct Zoo {};
struct Nan {};
struct Symbol {
  Shared<std::string> name;
};
struct Add {
  Shared<std::vector<SymExpr>> terms;
};
struct Mul {
  Shared<std::vector<SymExpr>> factors;
};
struct Pow {
  Shared<SymExpr> base;
  Shared<SymExpr> exponent;
};
struct Func {
  FuncKind kind;
  Shared<SymExpr> argument;
};

// The variants in their fixed order (the first key of the expression order).
enum class ExprKind : std::uint8_t { Number, Pi, E, Symbol, Add, Mul, Pow, Func, Zoo, Nan };

class SymExpr {
 public:
  using Node = std::variant<py::Rational, Pi, E, Symbol, Add, Mul, Pow, Func, Zoo, Nan>;

  // A node of one variant: SymExpr(Add{terms}), SymExpr(Pow{base, exponent}).
  template <class Variant>
    requires(!std::is_same_v<std::decay_t<Variant>, SymExpr>)
  explicit SymExpr(Variant&& variant) : node_(std::in_place_type<std::decay_t<Variant>>, std::forward<Variant>(variant)) {}

  static SymExpr number(py::Rational value) { return SymExpr(std::move(value)); }
  static SymExpr integer(std::int64_t value) { return number(py::Rational::from_i64(value)); }
  static SymExpr pi() { return SymExpr(Pi{}); }
  static SymExpr e() { return SymExpr(E{}); }
  static SymExpr zoo() { return SymExpr(Zoo{}); }
  static SymExpr nan() { return SymExpr(Nan{}); }
  static SymExpr symbol(std::string_view name) { return SymExpr(Symbol{Shared<std::string>(std::string(name))}); }

  ExprKind kind() const { return static_cast<ExprKind>(node_.index()); }
  bool is_number() const { return kind() == ExprKind::Number; }
  const Node& node() const { return node_; }

  // Accessors assert the variant (a wrong one stops the thread).
  const py::Rational& as_number() const;
  const Symbol& as_symbol() const;
  const Add& as_add() const;
  const Mul& as_mul() const;
  const Pow& as_pow() const;
  const Func& as_func() const;

 private:
  Node node_;
};

// A copy that shares every shared part.
inline SymExpr expr_clone(const SymExpr& expr) { return expr; }

// Structural equality: same variant, equal numbers, same symbol bytes, equal members in
// order; parts that are one shared object are equal without descending.
bool expr_eq(const SymExpr& a, const SymExpr& b);

// The value of a symbol by name, or none.
using SymbolLookup = std::function<std::optional<double>(std::string_view name)>;

// The numeric value of an expression, or none. Numbers, pi, E and symbols (through the
// lookup) evaluate; zoo and nan do not. Sums, products, powers and functions need the
// symbolic evaluator, which is not built yet: see evaluable().
std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup);

// Whether eval_f64 and expr_to_string can treat the expression: false for sums,
// products, powers and functions until the symbolic algebra is built.
bool evaluable(const SymExpr& expr);

// The text of an expression: "3", "-3/4", "pi", "E", "zoo", "nan", a symbol's name.
std::string expr_to_string(const SymExpr& expr);

// The text written in place of an expression that needs the symbolic algebra.
inline constexpr const char* algebra_unavailable = "symbolic algebra is not available";

}  // namespace sym
