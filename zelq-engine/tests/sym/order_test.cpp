/*
 * Tests how sym expressions are ordered, compared, searched for symbols, measured in depth and
 * counted in tree size. expr_order has to rank one expression of each kind in a fixed sequence,
 * compare compound members before length, and agree with expr_eq. collect_symbols has to list each
 * name once, in order of first occurrence, and agree with has_symbols. Towers 100000 levels deep
 * must still be compared and searched, and tree_size must match a full visit_nodes walk and stop
 * at the uint32 maximum.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/sym_shape.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using sym::FuncKind;

TEST(ExprOrder, RanksOneOfEachKindInItsPlace) {
  // Every pair in this list is compared, so it must be strictly ascending. Symbols rank by name
  // text, with "X" before "x" before "xy" before "y".
  const std::vector<SymExpr> ascending = {
      q(1, 3), q(1, 2), pi(), e(), sy("X"), x(), sy("xy"), y(),
      // Sums, products, powers and functions in their variant order.
      add({n(1), x()}), mul({n(2), x()}), pw(x(), n(2)),
      fn(FuncKind::Sin, x()), fn(FuncKind::Sin, y()), fn(FuncKind::Cos, x()), zoo(), nan()};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      // The positions give the expected result: i=2, j=5 gives less.
      const std::strong_ordering expected = i <=> j;
      EXPECT_TRUE(sym::expr_order(ascending[i], ascending[j]) == expected) << shape(ascending[i]) << " vs " << shape(ascending[j]);
      EXPECT_EQ(sym::expr_eq(ascending[i], ascending[j]), i == j);
    }
  }
}

TEST(ExprOrder, ComparesMembersThenLength) {
  struct Case {
    SymExpr a, b;
    std::strong_ordering expected;
  };
  // A sum whose members are a prefix of another's ranks lower, but the first member that differs
  // decides before length does. In the second case 2 > 1 outweighs the shorter list.
  const Case cases[] = {
      {add({n(1), x()}), add({n(1), x(), y()}), std::strong_ordering::less},   // prefix
      {add({n(2), x()}), add({n(1), x(), y()}), std::strong_ordering::greater},  // first member decides
      {pw(x(), n(2)), pw(x(), n(3)), std::strong_ordering::less},                // same base
      {pw(x(), n(3)), pw(y(), n(2)), std::strong_ordering::less},                // base first
      {mul({x(), y()}), mul({x(), z()}), std::strong_ordering::less},
      // Built apart, equal by structure.
      {add({n(1), pw(x(), y())}), add({pw(sy("x"), sy("y")), n(1)}), std::strong_ordering::equal},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(sym::expr_order(c.a, c.b) == c.expected) << shape(c.a) << " vs " << shape(c.b);
    // 0 <=> expected flips less and greater and keeps equal, which checks that swapped arguments
    // give the mirrored result.
    EXPECT_TRUE(sym::expr_order(c.b, c.a) == 0 <=> c.expected) << shape(c.b) << " vs " << shape(c.a);
  }
}

TEST(CollectSymbols, NamesInOrderOfFirstOccurrence) {
  struct Case {
    SymExpr expr;
    std::vector<std::string> names;
  };
  // Names follow the built expression's canonical member order, not the argument order: the
  // product yields x before z although sin(z) is listed first.
  const Case cases[] = {
      {add({y(), pw(x(), y())}), {"y", "x"}},
      {mul({fn(FuncKind::Sin, z()), pw(x(), n(2)), x()}), {"x", "z"}},
      {add({pi(), n(1), fn(FuncKind::Exp, n(2))}), {}},
  };
  for (const Case& c : cases) {
    std::vector<sym::Shared<std::string>> names;
    // collect_symbols appends to the vector it is given, so each case starts from an empty one.
    sym::collect_symbols(c.expr, names);
    std::vector<std::string> texts;
    for (const auto& name : names) texts.push_back(*name);
    EXPECT_EQ(texts, c.names) << shape(c.expr);
    EXPECT_EQ(sym::has_symbols(c.expr), !c.names.empty()) << shape(c.expr);
  }
  // A name already held is not added again.
  std::vector<sym::Shared<std::string>> names{sym::Shared<std::string>("x")};
  // Names are matched by text: the held "x" is a separate string, yet x() is not added again.
  sym::collect_symbols(add({x(), y()}), names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(*names[1], "y");
}

// Expressions far deeper than any recursion could follow are still ordered, searched and
// released.
TEST(ExprDepth, DeepNestingIsWalkedWithoutRecursion) {
  constexpr int levels = 100000;
  auto tower = [](SymExpr top) {
    for (int i = 0; i < levels; ++i) top = pw(x(), std::move(top));
    return top;
  };
  const SymExpr a = tower(y()), b = tower(y()), c = tower(z());
  // Each pw adds one level above the y at the bottom, so 100000 levels give depth 100001.
  EXPECT_EQ(a.depth(), static_cast<std::uint32_t>(levels + 1));
  EXPECT_TRUE(sym::expr_eq(a, b));
  // a and c differ only in their innermost symbol, so the comparison has to reach the bottom.
  EXPECT_TRUE(sym::expr_order(a, c) < 0);
  std::vector<sym::Shared<std::string>> names;
  sym::collect_symbols(c, names);
  ASSERT_EQ(names.size(), 2u);
  // x, the outermost base, is found first, and z last.
  EXPECT_EQ(*names[1], "z");
}

TEST(ExprTreeSize, CountsSharedPartsAtEachOccurrenceAndSaturates) {
  const SymExpr sum = add({x(), pw(y(), n(2)), fn(FuncKind::Sin, x())});
  std::size_t visited = 0;
  // Returning false lets the walk go on: all 7 nodes are counted.
  sym::visit_nodes(sum, [&visited](const SymExpr&) {
    ++visited;
    return false;
  });
  // Add 1, x 1, y**2 3, sin(x) 2: 7 nodes.
  EXPECT_EQ(sum.tree_size(), 7u);
  EXPECT_EQ(sum.tree_size(), visited);
  EXPECT_EQ(x().tree_size(), 1u);

  // One shared part held twice per level: the tree doubles each time, the nodes do not.
  SymExpr doubling = x();
  // Each level makes size 2s + 2 from s: 1, 4, 10, 22, ..., 3*2**40 - 2 after 40 levels. That
  // passes 2**32, so the count stops at the maximum.
  for (int i = 0; i < 40; ++i) doubling = add({fn(FuncKind::Sin, doubling), doubling});
  EXPECT_EQ(doubling.tree_size(), std::numeric_limits<std::uint32_t>::max());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
