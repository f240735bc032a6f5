#include "zelq/sym/order.hpp"

#include <algorithm>
#include <array>

namespace sym {
namespace {

// One comparison still to make: two nodes, or, when `a` is null, two lists from member
// `next` on, their earlier members having compared equal (when one list is a prefix of
// the other, the shorter is less).
struct Step {
  const SymExpr* a;
  const SymExpr* b;
  const std::vector<SymExpr>* list_a;
  const std::vector<SymExpr>* list_b;
  std::size_t next;
};

// The comparisons still to make, last in first out. Most expressions that are compared
// are a few levels deep, so the steps live inside the stack itself; only deeper ones
// spill to the heap.
class StepStack {
 public:
  bool empty() const { return size_ == 0; }

  void push(const Step& step) {
    if (size_ < held_.size()) {
      held_[size_++] = step;
    } else {
      spilled_.push_back(step);
    }
  }

  Step pop() {
    if (!spilled_.empty()) {
      const Step step = spilled_.back();
      spilled_.pop_back();
      return step;
    }
    return held_[--size_];
  }

 private:
  std::array<Step, 24> held_;
  std::size_t size_ = 0;
  std::vector<Step> spilled_;
};

void queue_lists(const Shared<std::vector<SymExpr>>& a, const Shared<std::vector<SymExpr>>& b, StepStack& todo) {
  if (!a.same(b)) todo.push({nullptr, nullptr, &*a, &*b, 0});
}

void queue_part(const Shared<SymExpr>& a, const Shared<SymExpr>& b, StepStack& todo) {
  if (!a.same(b)) todo.push({&*a, &*b, nullptr, nullptr, 0});
}

// Exact order of two rationals; whole numbers compare without cross products.
std::strong_ordering number_order(const py::Rational& a, const py::Rational& b) {
  if (a.is_integer() && b.is_integer()) return cmp(a.numerator(), b.numerator()) <=> 0;
  return a <=> b;
}

// Compares what the two nodes hold themselves and queues their members so that the
// first member is compared next.
std::strong_ordering compare_node(const SymExpr& a, const SymExpr& b, StepStack& todo) {
  if (a.kind() != b.kind()) return a.kind() <=> b.kind();
  switch (a.kind()) {
    case ExprKind::Number: return number_order(a.as_number(), b.as_number());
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

// Compares the next members of two lists, after queueing the rest of the lists: the
// members' own members are compared before the lists go on.
std::strong_ordering compare_next_members(const Step& lists, StepStack& todo) {
  const std::vector<SymExpr>&a = *lists.list_a, &b = *lists.list_b;
  if (lists.next == std::min(a.size(), b.size())) return a.size() <=> b.size();
  todo.push({nullptr, nullptr, &a, &b, lists.next + 1});
  return compare_node(a[lists.next], b[lists.next], todo);
}

}  // namespace

std::strong_ordering expr_order(const SymExpr& a, const SymExpr& b) {
  StepStack todo;
  std::strong_ordering order = compare_node(a, b, todo);
  while (order == 0 && !todo.empty()) {
    const Step step = todo.pop();
    order = step.a ? compare_node(*step.a, *step.b, todo) : compare_next_members(step, todo);
  }
  return order;
}

bool expr_eq(const SymExpr& a, const SymExpr& b) { return expr_order(a, b) == 0; }

void sort_exprs(std::vector<SymExpr>& exprs) {
  // A long list is ordered by reference, so that each expression moves once.
  constexpr std::size_t max_moved_in_place = 16;
  if (exprs.size() <= max_moved_in_place) {
    stable_sort_short(exprs, ExprLess{});
    return;
  }
  std::vector<SymExpr*> order;
  order.reserve(exprs.size());
  for (SymExpr& expr : exprs) order.push_back(&expr);
  std::stable_sort(order.begin(), order.end(), [](const SymExpr* a, const SymExpr* b) { return expr_order(*a, *b) < 0; });
  std::vector<SymExpr> sorted;
  sorted.reserve(exprs.size());
  for (SymExpr* expr : order) sorted.push_back(std::move(*expr));
  exprs = std::move(sorted);
}

std::size_t expr_hash(const SymExpr& expr) {
  constexpr int max_hashed_nodes = 24;
  WordHash hash;
  auto mix_integer = [&hash](const mpz_class& n) {
    hash.mix(static_cast<std::uint64_t>(mpz_size(n.get_mpz_t())) << 1 | (sgn(n) < 0));
    hash.mix(mpz_getlimbn(n.get_mpz_t(), 0));
  };
  std::array<const SymExpr*, max_hashed_nodes> todo;
  std::size_t pending = 0;
  todo[pending++] = &expr;
  for (int visited = 0; pending > 0 && visited < max_hashed_nodes; ++visited) {
    const SymExpr& node = *todo[--pending];
    hash.mix(static_cast<std::uint64_t>(node.kind()));
    auto queue = [&todo, &pending](const SymExpr& member) {
      if (pending < todo.size()) todo[pending++] = &member;
    };
    switch (node.kind()) {
      case ExprKind::Number:
        mix_integer(node.as_number().numerator());
        mix_integer(node.as_number().denominator());
        break;
      case ExprKind::Symbol:
        for (const char byte : *node.as_symbol().name) hash.mix(static_cast<unsigned char>(byte));
        break;
      case ExprKind::Add:
      case ExprKind::Mul: {
        // The first members, as many as the walk has room for.
        const std::vector<SymExpr>& items = members(node);
        hash.mix(items.size());
        for (std::size_t i = std::min(items.size(), todo.size() - pending); i-- > 0;) queue(items[i]);
        break;
      }
      case ExprKind::Pow:
        queue(*node.as_pow().exponent);
        queue(*node.as_pow().base);
        break;
      case ExprKind::Func:
        hash.mix(static_cast<std::uint64_t>(node.as_func().kind));
        queue(*node.as_func().argument);
        break;
      default: break;
    }
  }
  return hash.value();
}

void collect_symbols(const SymExpr& expr, std::vector<Shared<std::string>>& names) {
  visit_nodes(expr, [&names](const SymExpr& node) {
    if (!node.is(ExprKind::Symbol)) return false;
    const Shared<std::string>& name = node.as_symbol().name;
    const bool known = std::any_of(names.begin(), names.end(), [&name](const Shared<std::string>& held_) {
      return held_.same(name) || *held_ == *name;
    });
    if (!known) names.push_back(name);
    return false;
  });
}

bool has_symbols(const SymExpr& expr) {
  return visit_nodes(expr, [](const SymExpr& node) { return node.is(ExprKind::Symbol); });
}

}  // namespace sym
