#pragma once
// Sums of monomials multiplied out on their exponents, for expansion.
//
//   RowSum          rows with their coefficients; like rows meet by a hash
//   MonomialSpace   the terms of some expressions read as rows of whole exponents
//   WholeOperand    an operand's coefficients as whole numbers over one denominator
//   multiply_rows   the product of two row sums, pair by pair
//   MonomialWriter  a row sum written as its canonical sum
//
// A monomial is a rational coefficient times powers of bases that multiply only by
// adding exponents: symbols, pi and the functions other than exp and Abs, to rational
// powers; and E, whose exponent is a number plus rational multiples of expressions free
// of logarithms (E itself and the arguments of exp, which make_mul joins as powers of
// E). The canonical product of monomials is fixed by the product of their coefficients
// and the total exponent of each base, however it is grouped, and such exponents sum to
// nothing that pow or exp simplifies but 0 and 1. So their products are formed on those
// numbers alone, and like products meet by a hash of their exponents before any
// expression is built. The canonical constructors then write the collected terms once:
// make_mul each term from its coefficient and the powers of its bases (each power made
// once by pow and shared by the terms that hold it), make_add the sum with its one
// sort. Terms of any other kind (a root of a number, a power of a sum, Abs, a symbolic
// exponent, exp of a logarithm) are not read: their products merge in other ways.
//
// The coefficients are added and multiplied by the constructors' rules (add_number,
// multiply_number), each product's factors in the order in which the constructors would
// meet them, so that the same products past the integer limit are refused; sums are
// exact and refuse nothing. They are formed as whole numbers (Number = mpz_class): each
// operand's coefficients over their least common denominator, so that a product costs
// integer multiplications only and each collected sum is divided once, when it is
// written. That refuses what the fractions would refuse when every denominator is 1,
// and when no number formed either way can come near the limit; otherwise the
// coefficients are formed as the fractions themselves (Number = py::Rational).

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelq/runtime/frac.hpp"
#include "zelq/sym/expr.hpp"
#include "zelq/sym/order.hpp"

namespace sym {

// Rows and their coefficients, in the order the rows were first met. Rows are whole
// exponents, `width` of them each, stored one after another.
template <class Number>
class RowSum {
 public:
  explicit RowSum(std::size_t width) : width_(width) {}

  // The coefficient of the row, which a row met for the first time holds as 0.
  Number& at(const std::int64_t* row);

  std::size_t width() const { return width_; }
  std::size_t size() const { return coefficients_.size(); }
  const std::int64_t* row(std::size_t i) const { return rows_.data() + i * width_; }
  const Number& coefficient(std::size_t i) const { return coefficients_[i]; }

  // Keeps the rows whose coefficient is not 0, in their order: the terms of the
  // canonical sum.
  void drop_zeros();

 private:
  std::size_t hash(const std::int64_t* row) const;
  void grow_index();
  // Enters every row in the index, which is cleared first and keeps its size.
  void index_rows();

  std::size_t width_;
  std::vector<std::int64_t> rows_;
  std::vector<Number> coefficients_;
  std::vector<std::uint32_t> index_;  // open addressing: a row's position + 1, 0 when free
};

// An operand's terms with whole coefficients: the coefficient of row i is
// rows.coefficient(i) / denominator.
struct WholeOperand {
  RowSum<mpz_class> rows;
  mpz_class denominator;
};

// One operand of a product of operands, and how many times it is a factor.
struct OperandPower {
  const WholeOperand& operand;
  std::uint64_t exponent;
};

// Whether the products that multiplying out the powers of these operands forms (of their
// coefficients and of the sums of such products), formed on the whole coefficients, pass
// the integer limit exactly where the same formed on the fractions do. So they do when
// every denominator is 1, as the numbers are then the same; and when no number can come
// near the limit either way: every sum of
// products of the whole numbers, and the numerator and denominator of every sum of
// products of the fractions, is at most the product of the powers of the larger of each
// operand's denominator and the sum of its whole coefficients' magnitudes.
bool whole_form_refuses_alike(std::initializer_list<OperandPower> powers);

// The terms of some expressions (the terms of a sum, or an expression as a single term),
// each read as a row over slots that all of them share: one slot per base, one for the
// number in E's exponent and one for each other term of E's exponent.
class MonomialSpace {
 public:
  // Reads the terms of an expression as the next operand; false when one of them is not
  // a monomial (the space is then of no further use).
  bool read(const SymExpr& expr);

  // Turns each slot's exponents into whole numbers over their least common denominator;
  // false when a denominator or an exponent needs more than 40 bits. Call once, after
  // the last read.
  bool scale();

  // The terms of the operand read in that place, in their order.
  const RowSum<py::Rational>& operand(std::size_t index) const { return operands_[index]; }
  // The same with whole coefficients over their least common denominator; none when that
  // denominator passes the integer limit.
  std::optional<WholeOperand> whole_operand(std::size_t index) const;

  enum class SlotKind { Base, ENumber, ETerm };
  struct Slot {
    SlotKind kind;
    SymExpr expr;  // the base, or the rest of a term of E's exponent; unused for ENumber
    std::int64_t denominator = 1;
  };
  const std::vector<Slot>& slots() const { return slots_; }

 private:
  using SparseRow = std::vector<std::pair<std::size_t, py::Rational>>;  // slot, exponent
  struct ReadTerm {
    py::Rational coefficient;
    SparseRow exponents;
  };

  bool read_factor(const SymExpr& factor, SparseRow& row);
  std::size_t slot(SlotKind kind, const SymExpr& expr);

  std::vector<Slot> slots_;
  std::map<SymExpr, std::size_t, ExprLess> bases_, e_terms_;
  std::optional<std::size_t> e_number_;
  std::vector<std::vector<ReadTerm>> read_;
  std::vector<RowSum<py::Rational>> operands_;
};

// a * b: for each row of a (outer) and each row of b (inner) their product, collected by
// row; none when a number passes the integer limit.
template <class Number>
std::optional<RowSum<Number>> multiply_rows(const RowSum<Number>& a, const RowSum<Number>& b);

// Writes row sums of one space as canonical sums. The power of each base, and the power
// of E for each exponent, is made once and shared.
class MonomialWriter {
 public:
  explicit MonomialWriter(const MonomialSpace& space);

  // A count of nodes that the canonical sum of the rows whose coefficient is not 0 has
  // at least: each term holds the power of each of its bases whole, and is a node at
  // least.
  template <class Number>
  std::uint64_t least_nodes(const RowSum<Number>& sum);
  // The same for one row, as a term of its own.
  std::uint64_t least_nodes(const std::int64_t* row);

  // The canonical sum of the rows whose coefficient is not 0, each coefficient over the
  // denominator; none once its terms hold more than max_nodes nodes.
  template <class Number>
  std::optional<SymExpr> write(const RowSum<Number>& sum, const mpz_class& denominator, std::size_t max_nodes);

 private:
  struct Group {
    SymExpr base;                     // a base, or E
    std::vector<std::size_t> slots;  // the slots of its exponent
  };
  struct RowHash {
    std::size_t operator()(const std::vector<std::int64_t>& exponents) const;
  };
  using PowerCache = std::unordered_map<std::vector<std::int64_t>, SymExpr, RowHash>;

  // The group's power in the row, made on first use; null when its exponent is 0.
  const SymExpr* power(std::size_t group, const std::int64_t* row);
  SymExpr make_power(const Group& group, const std::vector<std::int64_t>& exponents) const;

  const MonomialSpace& space_;
  std::vector<Group> groups_;
  std::vector<PowerCache> powers_;  // one per group
  std::vector<std::int64_t> key_;   // scratch
};

}  // namespace sym
