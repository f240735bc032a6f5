#include "zelq/sym/expr.hpp"

#include <algorithm>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/sym/messages.hpp"

namespace sym {
namespace {

template <class T>
const T& node_as(const SymExpr& expr, const char* wanted) {
  const T* node = std::get_if<T>(&expr.node());
  if (!node) zelq::stop_thread(msg::fill(text::wrong_node, wanted));
  return *node;
}

std::uint32_t deepest(const std::vector<SymExpr>& members) {
  std::uint32_t depth = 0;
  for (const SymExpr& member : members) depth = std::max(depth, member.depth());
  return depth;
}

void take_list(Shared<std::vector<SymExpr>>& list, std::vector<SymExpr>& out) {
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
  return expr.is_number() && expr.as_number().numerator() == expr.as_number().denominator();
}

std::uint32_t SymExpr::nested_depth() const {
  switch (kind()) {
    case ExprKind::Add: return deepest(*as_add().terms) + 1;
    case ExprKind::Mul: return deepest(*as_mul().factors) + 1;
    case ExprKind::Pow: return std::max(as_pow().base->depth(), as_pow().exponent->depth()) + 1;
    case ExprKind::Func: return as_func().argument->depth() + 1;
    default: return 1;
  }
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
  depth_ = 1;
}

void SymExpr::release_deep() {
  std::vector<SymExpr> pending;
  take_unique_members(pending);
  while (!pending.empty()) {
    SymExpr next = std::move(pending.back());
    pending.pop_back();
    if (next.depth() > shallow_depth) next.take_unique_members(pending);
  }
}

}  // namespace sym
