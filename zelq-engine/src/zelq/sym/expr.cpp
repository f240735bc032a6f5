/*
 * Implements the out-of-line parts of SymExpr: accessors that stop the thread on a wrong variant,
 * the depth, tree size and oversized mark worked out from the members whenever a node is built,
 * and the release of deep trees without recursion. The variant constructor calls measure; the
 * destructor calls release_deep for trees deeper than shallow_depth, which moves the members held
 * only here onto a pending list.
 */
#include "zelq/sym/expr.hpp"

#include <algorithm>
#include <limits>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/sym/messages.hpp"

namespace sym {
namespace {

template <class T>
const T& node_as(const SymExpr& expr, const char* wanted) {
  const T* node = std::get_if<T>(&expr.node());
  // A mismatch is not recoverable here: the thread stops with a message naming the variant that
  // was wanted.
  if (!node) zelq::stop_thread(msg::fill(text::wrong_node, wanted));
  return *node;
}

// The deepest member, the members' tree sizes together, and whether one holds an
// oversized number.
struct Extent {
  std::uint32_t depth = 0;
  // 64 bits so that summing many members' 32-bit sizes cannot wrap before measure clamps the
  // total.
  std::uint64_t size = 0;
  bool oversized = false;

  void include(const SymExpr& member) {
    depth = std::max(depth, member.depth());
    size += member.tree_size();
    oversized = oversized || member.holds_oversized_number();
  }
};

void take_list(Shared<std::vector<SymExpr>>& list, std::vector<SymExpr>& out) {
  // Only a list this node alone holds is emptied; a shared list is left for its count to drop.
  if (std::optional<std::vector<SymExpr>> members = list.take_if_unique()) {
    for (SymExpr& member : *members) out.push_back(std::move(member));
  }
}

void take_one(Shared<SymExpr>& part, std::vector<SymExpr>& out) {
  if (std::optional<SymExpr> member = part.take_if_unique()) out.push_back(std::move(*member));
}

}  // namespace

const char* func_name(FuncKind kind) {
  static constexpr const char* names[] = {"sin",  "cos",  "tan",  "sec", "csc", "cot", "asin", "acos",
                                          "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
  // Indexed by the enum value, so this order must match FuncKind's.
  return names[static_cast<int>(kind)];
}

const py::Rational& SymExpr::as_number() const { return node_as<py::Rational>(*this, "number"); }
const Symbol& SymExpr::as_symbol() const { return node_as<Symbol>(*this, "symbol"); }
const Add& SymExpr::as_add() const { return node_as<Add>(*this, "sum"); }
const Mul& SymExpr::as_mul() const { return node_as<Mul>(*this, "product"); }
const Pow& SymExpr::as_pow() const { return node_as<Pow>(*this, "power"); }
const Func& SymExpr::as_func() const { return node_as<Func>(*this, "function"); }

const std::vector<SymExpr>& members(const SymExpr& sum_or_product) {
  if (sum_or_product.is(ExprKind::Add)) return *sum_or_product.as_add().terms;
  return *sum_or_product.as_mul().factors;
}

bool is_one(const SymExpr& expr) {
  // Equal numerator and denominator means the value 1, as with 1/1.
  return expr.is_number() && expr.as_number().numerator() == expr.as_number().denominator();
}

const std::vector<SymExpr>& terms_of(const SymExpr& expr, std::vector<SymExpr>& single) {
  if (expr.is(ExprKind::Add)) return *expr.as_add().terms;
  // The copy lives in the caller's vector, so the returned reference outlives this call.
  single.push_back(expr);
  return single;
}

void SymExpr::measure() {
  Extent extent;
  switch (kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
      for (const SymExpr& member : members(*this)) extent.include(member);
      break;
    case ExprKind::Pow:
      extent.include(*as_pow().base);
      extent.include(*as_pow().exponent);
      break;
    case ExprKind::Func: extent.include(*as_func().argument); break;
    default: return;  // an atom keeps depth 1 and size 1
  }
  // A power of two atoms gets depth 2 and size 1 + 1 + 1 = 3.
  measures_.depth = extent.depth + 1;
  measures_.oversized = extent.oversized ? 1 : 0;
  constexpr std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
  // A total of 2**32 or more is held at the largest 32-bit value.
  measures_.tree_size = static_cast<std::uint32_t>(std::min(extent.size + 1, largest));
}

SymExpr SymExpr::oversized_number() {
  SymExpr marked = nan();
  // Set directly, since measure leaves an atom unmarked.
  marked.measures_.oversized = 1;
  return marked;
}

SymExpr nan_of(std::initializer_list<const SymExpr*> operands) {
  for (const SymExpr* operand : operands) {
    if (operand->holds_oversized_number()) return SymExpr::oversized_number();
  }
  return SymExpr::nan();
}

void SymExpr::take_unique_members(std::vector<SymExpr>& out) {
  if (Add* add = std::get_if<Add>(&node_)) take_list(add->terms, out);
  if (Mul* mul = std::get_if<Mul>(&node_)) take_list(mul->factors, out);
  if (Pow* pow = std::get_if<Pow>(&node_)) {
    take_one(pow->base, out);
    take_one(pow->exponent, out);
  }
  if (Func* func = std::get_if<Func>(&node_)) take_one(func->argument, out);
  // What is left holds only shared members, whose release stops at a count.
  node_.emplace<Nan>();
  measures_ = Measures{};
}

void SymExpr::release_deep() {
  std::vector<SymExpr> pending;
  take_unique_members(pending);
  while (!pending.empty()) {
    SymExpr next = std::move(pending.back());
    pending.pop_back();
    // Shallower members are freed by the ordinary destructor when next goes out of scope.
    if (next.depth() > shallow_depth) next.take_unique_members(pending);
  }
}

}  // namespace sym
