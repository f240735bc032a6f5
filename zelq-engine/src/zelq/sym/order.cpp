#include "zelq/sym/order.hpp"

#include <algorithm>

namespace sym {
namespace {

// One comparison still to make: two nodes, or, when `a` is null, the lengths of two
// lists whose common members all compared equal (the shorter list is then less).
struct Step {
  const SymExpr* a;
  const SymExpr* b;
  std::size_t a_length = 0;
  std::size_t b_length = 0;
};

void queue_lists(const Shared<std::vector<SymExpr>>& a, const Shared<std::vector<SymExpr>>& b,
                 std::vector<Step>& todo) {
  if (a.same(b)) return;
  todo.push_back({nullptr, nullptr, a->size(), b->size()});
  for (std::size_t i = std::min(a->size(), b->size()); i-- > 0;) todo.push_back({&(*a)[i], &(*b)[i]});
}

void queue_part(const Shared<SymExpr>& a, const Shared<SymExpr>& b, std::vector<Step>& todo) {
  if (!a.same(b)) todo.push_back({&*a, &*b});
}

// Compares what the two nodes hold themselves and queues their members so that the
// first member is compared next.
std::strong_ordering compare_node(const SymExpr& a, const SymExpr& b, std::vector<Step>& todo) {
  if (a.kind() != b.kind()) return a.kind() <=> b.kind();
  switch (a.kind()) {
    case ExprKind::Number: return a.as_number() <=> b.as_number();
    case ExprKind::Symbol: {
      const Shared<std::string>&x = a.as_symbol().name, &y = b.as_symbol().name;
      // char_traits<char> compares bytes as unsigned char, and a prefix is less.
      return x.same(y) ? std::strong_ordering::equal : x->compare(*y) <=> 0;
    }
    case ExprKind::Add: queue_lists(a.as_add().terms, b.as_add().terms, todo); break;
    case ExprKind::Mul: queue_lists(a.as_mul().factors, b.as_mul().factors, todo); break;
    case ExprKind::Pow:
      queue_part(a.as_pow().exponent, b.as_pow().exponent, todo);
      queue_part(a.as_pow().base, b.as_pow().base, todo);
      break;
    case ExprKind::Func:
      if (a.as_func().kind != b.as_func().kind) return a.as_func().kind <=> b.as_func().kind;
      queue_part(a.as_func().argument, b.as_func().argument, todo);
      break;
    default: break;  // pi, E, zoo and nan each equal themselves
  }
  return std::strong_ordering::equal;
}

}  // namespace

std::strong_ordering expr_order(const SymExpr& a, const SymExpr& b) {
  std::vector<Step> todo{{&a, &b}};
  while (!todo.empty()) {
    const Step step = todo.back();
    todo.pop_back();
    const std::strong_ordering order =
        step.a ? compare_node(*step.a, *step.b, todo) : step.a_length <=> step.b_length;
    if (order != 0) return order;
  }
  return std::strong_ordering::equal;
}

bool expr_eq(const SymExpr& a, const SymExpr& b) { return expr_order(a, b) == 0; }

void sort_exprs(std::vector<SymExpr>& exprs) { std::stable_sort(exprs.begin(), exprs.end(), ExprLess{}); }

void collect_symbols(const SymExpr& expr, std::vector<Shared<std::string>>& names) {
  visit_nodes(expr, [&names](const SymExpr& node) {
    if (!node.is(ExprKind::Symbol)) return false;
    const Shared<std::string>& name = node.as_symbol().name;
    const bool known = std::any_of(names.begin(), names.end(), [&name](const Shared<std::string>& held) {
      return held.same(name) || *held == *name;
    });
    if (!known) names.push_back(name);
    return false;
  });
}

bool has_symbols(const SymExpr& expr) {
  return visit_nodes(expr, [](const SymExpr& node) { return node.is(ExprKind::Symbol); });
}

}  // namespace sym
