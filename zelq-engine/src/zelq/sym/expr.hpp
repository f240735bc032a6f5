#pragma once
// Symbolic expressions: the payload of Expr values.
//
//   Shared         non-atomic counted pointer to an immutable shared part
//   FuncKind       the elementary functions, in their fixed order
//   SymExpr        the ten node variants, in their fixed order, with their nesting depth
//                  and tree size
//   expr_clone     a copy that shares every shared part
//
// Every SymExpr held by a runtime value is in canonical form: the canonicalising
// constructors (make_add, make_mul, pow, apply_function) are the only makers of Add, Mul,
// Pow and Func nodes. The node constructors below wrap parts that already obey that form.
//
// Nesting depth: every node knows how deeply it nests (an atom is 1 deep). The walks that
// must always answer (order, equality, symbol collection, release) do not recurse, so any
// depth is safe for them; the recursive walks (evaluation, printing) refuse to go deeper
// than max_depth levels.
//
// Tree size: every node also knows how many nodes a walk of it visits, shared parts once
// per occurrence, so that the size guards of the walks and of the builders that may
// grow an expression (derivative, expansion) cost nothing to ask.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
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

  // The value moved out when this holder is its only one; the holder is then empty and
  // may only be destroyed. None when the value is shared.
  std::optional<T> take_if_unique() {
    if (!node_ || node_->count != 1) return std::nullopt;
    std::optional<T> value(std::move(node_->value));
    delete std::exchange(node_, nullptr);
    return value;
  }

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

// How many levels the recursive walks (evaluation, printing) descend into an expression.
// The parser's 300-character limit keeps what users write far below it.
inline constexpr std::uint32_t max_depth = 1000;

class SymExpr {
 public:
  using Node = std::variant<py::Rational, Pi, E, Symbol, Add, Mul, Pow, Func, Zoo, Nan>;

  // A node of one variant: SymExpr(Add{terms}), SymExpr(Pow{base, exponent}).
  template <class Variant>
    requires(!std::is_same_v<std::decay_t<Variant>, SymExpr>)
  explicit SymExpr(Variant&& variant)
      : node_(std::in_place_type<std::decay_t<Variant>>, std::forward<Variant>(variant)) {
    measure();
  }

  SymExpr(const SymExpr&) = default;
  SymExpr(SymExpr&& other) noexcept
      : node_(std::move(other.node_)), measures_(std::exchange(other.measures_, Measures{})) {}
  SymExpr& operator=(const SymExpr& other) {
    SymExpr copy(other);
    return *this = std::move(copy);
  }
  SymExpr& operator=(SymExpr&& other) noexcept {
    std::swap(node_, other.node_);
    std::swap(measures_, other.measures_);
    return *this;
  }
  ~SymExpr() {
    if (measures_.depth > shallow_depth) release_deep();
  }

  static SymExpr number(py::Rational value) { return SymExpr(std::move(value)); }
  static SymExpr integer(std::int64_t value) { return number(py::Rational::from_i64(value)); }
  static SymExpr pi() { return SymExpr(Pi{}); }
  static SymExpr e() { return SymExpr(E{}); }
  static SymExpr zoo() { return SymExpr(Zoo{}); }
  static SymExpr nan() { return SymExpr(Nan{}); }
  static SymExpr symbol(std::string_view name) { return SymExpr(Symbol{Shared<std::string>(std::string(name))}); }
  // nan standing for a number that the integer size limit refused: a product that would
  // build a number of more than py::max_integer_bits bits gives this instead, as the
  // runtime's "*" refuses its own, and the runtime reports it with its own error for
  // such integers. nan absorbs the rest of the operation's work, and every expression
  // built around it knows that it holds it; the expression reader does not take it for
  // an undefined value.
  static SymExpr oversized_number();

  ExprKind kind() const { return static_cast<ExprKind>(node_.index()); }
  bool is(ExprKind wanted) const { return kind() == wanted; }
  bool is_number() const { return kind() == ExprKind::Number; }
  const Node& node() const { return node_; }
  // 1 for an atom, one more than the deepest member for a compound node.
  std::uint32_t depth() const { return measures_.depth; }
  // 1 for an atom, one more than the members' sizes together for a compound node; the
  // largest 32-bit value stands for that many or more.
  std::uint32_t tree_size() const { return measures_.tree_size; }
  // Whether oversized_number() stands anywhere in the expression.
  bool holds_oversized_number() const { return measures_.oversized != 0; }

  // Accessors assert the variant (a wrong one stops the thread).
  const py::Rational& as_number() const;
  const Symbol& as_symbol() const;
  const Add& as_add() const;
  const Mul& as_mul() const;
  const Pow& as_pow() const;
  const Func& as_func() const;

 private:
  // Nodes up to this depth are released by the ordinary recursive destructors; deeper
  // ones are taken apart level by level so that releasing never exhausts the stack.
  static constexpr std::uint32_t shallow_depth = 64;

  // What a node knows of its whole tree, from its members. The depth never nears 2**31.
  struct Measures {
    std::uint32_t depth : 31 = 1;
    std::uint32_t oversized : 1 = 0;
    std::uint32_t tree_size = 1;
  };

  // Sets the measures from the members.
  void measure();
  void release_deep();
  // Moves the members that this node alone holds into `out`; the node is left an atom.
  void take_unique_members(std::vector<SymExpr>& out);

  Node node_;
  Measures measures_;
};

// nan, or oversized_number() when an operand holds it: an operation that ends in nan
// because of its operands keeps that mark.
SymExpr nan_of(std::initializer_list<const SymExpr*> operands);

// A copy that shares every shared part.
inline SymExpr expr_clone(const SymExpr& expr) { return expr; }

// Nodes around members that already obey the canonical form; everything else goes
// through the canonical constructors.
inline SymExpr add_node(std::vector<SymExpr> terms) { return SymExpr(Add{Shared(std::move(terms))}); }
inline SymExpr mul_node(std::vector<SymExpr> factors) { return SymExpr(Mul{Shared(std::move(factors))}); }
inline SymExpr pow_node(SymExpr base, SymExpr exponent) {
  return SymExpr(Pow{Shared(std::move(base)), Shared(std::move(exponent))});
}
inline SymExpr func_node(FuncKind kind, SymExpr argument) { return SymExpr(Func{kind, Shared(std::move(argument))}); }

// The terms of a sum or the factors of a product (any other node stops the thread).
const std::vector<SymExpr>& members(const SymExpr& sum_or_product);

// Whether the expression is the number 1.
bool is_one(const SymExpr& expr);

// The terms of a sum, or the expression as a single term, which is kept in `single`.
const std::vector<SymExpr>& terms_of(const SymExpr& expr, std::vector<SymExpr>& single);

// Visits the nodes of `expr` depth first, members in stored order, until `visit`
// answers true; gives whether it did. The walk keeps its own list of nodes still to
// visit, so that any depth is safe.
template <class Visit>
bool visit_nodes(const SymExpr& expr, Visit visit) {
  std::vector<const SymExpr*> todo{&expr};
  while (!todo.empty()) {
    const SymExpr& node = *todo.back();
    todo.pop_back();
    if (visit(node)) return true;
    switch (node.kind()) {
      case ExprKind::Add:
      case ExprKind::Mul: {
        const std::vector<SymExpr>& items = members(node);
        for (auto it = items.rbegin(); it != items.rend(); ++it) todo.push_back(&*it);
        break;
      }
      case ExprKind::Pow:
        todo.push_back(&*node.as_pow().exponent);
        todo.push_back(&*node.as_pow().base);
        break;
      case ExprKind::Func: todo.push_back(&*node.as_func().argument); break;
      default: break;
    }
  }
  return false;
}

}  // namespace sym
