/*
 * Expands products of monomials on their exponents alone. MonomialSpace reads each operand's terms
 * into shared slots: one per base, one for the number in E's exponent, and one per other term of
 * E's exponent. scale then turns each slot's rational exponents into whole numbers, and
 * whole_operand can clear the coefficient denominators. RowSum keeps rows in the order first met,
 * with an open-addressing index, so multiply_rows collects like products by hash. MonomialWriter
 * groups the slots by base, caches each group's power per exponent key, and builds the sum with
 * make_mul and make_add; read must precede scale, and scale the operand accessors and the writer.
 */
#include "zelq/sym/monomials.hpp"

#include <gmpxx.h>

#include <algorithm>

#include "zelq/runtime/arith.hpp"
#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/pow.hpp"

// Sections: row sums; reading terms as rows; products of row sums; writing row sums.

namespace sym {
namespace {

// RowSum's index and MonomialWriter's power cache both hash through here, word by word in slot
// order, so a row hashes the same in both.
std::size_t row_hash(const std::int64_t* row, std::size_t width) {
  WordHash hash;
  for (std::size_t i = 0; i < width; ++i) hash.mix(static_cast<std::uint64_t>(row[i]));
  return hash.value();
}

}  // namespace

// ---------------------------------------------------------------------------------
// Row sums

namespace {

bool is_zero(const mpz_class& n) { return n == 0; }
bool is_zero(const py::Rational& r) { return r.is_zero(); }

bool is_unit(const mpz_class& n) { return n == 1; }
// Only the rational 1 counts; multiply_rows uses this to skip a multiplication.
bool is_unit(const py::Rational& r) { return r.is_integer() && r.numerator() == 1; }

// A coefficient over a denominator, as the reduced fraction.
py::Rational over(const mpz_class& n, const mpz_class& denominator) {
  // A denominator of 1, which whole operands written with no common denominator have, needs no
  // fraction built.
  return denominator == 1 ? py::Rational::from_integer(n) : py::Rational::from_parts(n, denominator);
}
py::Rational over(const py::Rational& r, const mpz_class& denominator) {
  return denominator == 1 ? r : r / py::Rational::from_integer(denominator);
}

}  // namespace

template <class Number>
std::size_t RowSum<Number>::hash(const std::int64_t* row) const {
  return row_hash(row, width_);
}

template <class Number>
Number& RowSum<Number>::at(const std::int64_t* row) {
  // At most half the index is taken, so that a search meets a free place soon.
  if (2 * (size() + 1) > index_.size()) grow_index();
  // The index size is always a power of two (16, then doubled), so the mask wraps linear probing
  // around the table.
  const std::size_t mask = index_.size() - 1;
  // The loop always ends: at most half the places are taken, so a probe reaches a free place or
  // the row itself.
  for (std::size_t place = hash(row) & mask;; place = (place + 1) & mask) {
    const std::uint32_t held = index_[place];
    if (held == 0) {
      // Positions are stored plus one so that 0 can mark a free place.
      index_[place] = static_cast<std::uint32_t>(size() + 1);
      // Word by word: the inlined appends cost less than a range insertion, which the
      // compiler may leave out of line.
      for (std::size_t s = 0; s < width_; ++s) rows_.push_back(row[s]);
      // A default-constructed coefficient, which the caller then adds into.
      coefficients_.emplace_back();
      return coefficients_.back();
    }
    // A hash collision with a different row fails this comparison and probing moves on.
    if (std::equal(row, row + width_, this->row(held - 1))) return coefficients_[held - 1];
  }
}

template <class Number>
void RowSum<Number>::grow_index() {
  // Growing changes the mask, so every row must be placed again; e.g. 8 rows in 16 places force 32
  // places before the ninth.
  index_.resize(std::max<std::size_t>(16, 2 * index_.size()));
  index_rows();
}

template <class Number>
void RowSum<Number>::index_rows() {
  // Places found under the old mask mean nothing now, so all are cleared first.
  std::fill(index_.begin(), index_.end(), 0);
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = 0; i < size(); ++i) {
    std::size_t place = hash(row(i)) & mask;
    while (index_[place] != 0) place = (place + 1) & mask;
    index_[place] = static_cast<std::uint32_t>(i + 1);
  }
}

template <class Number>
void RowSum<Number>::drop_zeros() {
  // Compacts in place and keeps order; e.g. coefficients 3, 0, 5 leave the rows of 3 and 5 at
  // positions 0 and 1.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    if (is_zero(coefficients_[i])) continue;
    if (kept != i) {
      std::copy_n(row(i), width_, rows_.begin() + static_cast<std::ptrdiff_t>(kept * width_));
      coefficients_[kept] = std::move(coefficients_[i]);
    }
    ++kept;
  }
  // With nothing dropped, the index still holds the right positions.
  if (kept == size()) return;
  rows_.resize(kept * width_);
  coefficients_.resize(kept);
  // Kept rows have moved, so the positions held by the index are rebuilt.
  index_rows();
}

template class RowSum<mpz_class>;
template class RowSum<py::Rational>;

// ---------------------------------------------------------------------------------
// Reading terms as rows

namespace {

// Within this many bits, an exponent summed over the factors of any product that
// expansion forms stays far within 64 bits.
constexpr std::uint64_t max_exponent_bits = 40;

// The bases whose powers pow leaves plain for every rational exponent but 0 and 1, and
// whose powers make_mul joins by adding exponents. Not so the others: exp(a)**k becomes
// exp(k*a) and joins E; Abs(a)**(2k) becomes a**(2k); a number's roots fold into the
// coefficient; powers of sums, products and powers are raised again.
bool is_monomial_base(const SymExpr& base) {
  switch (base.kind()) {
    case ExprKind::Symbol:
    case ExprKind::Pi: return true;
    case ExprKind::Func: return base.as_func().kind != FuncKind::Exp && base.as_func().kind != FuncKind::Abs;
    default: return false;
  }
}

// The factors of a term's rest: a product's own, none for 1, else the rest alone.
const std::vector<SymExpr>& factors_of(const SymExpr& rest, std::vector<SymExpr>& single) {
  // single is owned by the caller so the returned reference outlives this call; 1 gives no
  // factors, so a bare number reads as an all-zero row.
  if (rest.is(ExprKind::Mul)) return *rest.as_mul().factors;
  if (!is_one(rest)) single.push_back(rest);
  return single;
}

// A sum of exponents of E simplifies only when it is 0, 1 or a logarithm; without
// logarithms, every grouping of the same terms gives the same power.
bool holds_log(const SymExpr& expr) {
  return visit_nodes(expr, [](const SymExpr& node) { return node.is(ExprKind::Func) && node.as_func().kind == FuncKind::Log; });
}

}  // namespace

std::size_t MonomialSpace::slot(SlotKind kind, const SymExpr& expr) {
  // Every numeric part of E's exponent, from E itself or any exp, shares one slot made on first
  // use; its expr is unused.
  if (kind == SlotKind::ENumber) {
    if (!e_number_) {
      e_number_ = slots_.size();
      slots_.push_back({kind, SymExpr::integer(1)});
    }
    return *e_number_;
  }
  // Bases and E's terms have separate maps, so one expression can hold a slot of each kind;
  // try_emplace hands out the next slot index only when the expression is new.
  auto& numbers = kind == SlotKind::Base ? bases_ : e_terms_;
  const auto [entry, added] = numbers.try_emplace(expr, slots_.size());
  if (added) slots_.push_back({kind, expr});
  return entry->second;
}

bool MonomialSpace::read_factor(const SymExpr& factor, SparseRow& row) {
  if (factor.is(ExprKind::E)) {
    // E alone adds 1 to the number in E's exponent.
    row.emplace_back(slot(SlotKind::ENumber, factor), py::Rational::from_i64(1));
    return true;
  }
  if (factor.is(ExprKind::Func) && factor.as_func().kind == FuncKind::Exp) {
    const SymExpr& argument = *factor.as_func().argument;
    if (holds_log(argument)) return false;
    std::vector<SymExpr> single;
    // e.g. exp(3 + 2*x) gives the number slot 3 and x's E-term slot 2; a row may name the same
    // slot twice (as with E*exp(1)), and scale sums such entries.
    for (const SymExpr& term : terms_of(argument, single)) {
      if (term.is_number()) {
        row.emplace_back(slot(SlotKind::ENumber, term), term.as_number());
      } else {
        auto [c, rest] = split_coeff(term);
        row.emplace_back(slot(SlotKind::ETerm, rest), std::move(c));
      }
    }
    return true;
  }
  const bool power = factor.is(ExprKind::Pow);
  const SymExpr& base = power ? *factor.as_pow().base : factor;
  // A symbolic exponent or a base outside the monomial set refuses the whole read.
  if (!is_monomial_base(base) || (power && !factor.as_pow().exponent->is_number())) return false;
  row.emplace_back(slot(SlotKind::Base, base),
                   power ? factor.as_pow().exponent->as_number() : py::Rational::from_i64(1));
  return true;
}

bool MonomialSpace::read(const SymExpr& expr) {
  // A refused read returns before anything is pushed to read_, though slots met so far stay.
  std::vector<ReadTerm> terms;
  std::vector<SymExpr> single_term;
  for (const SymExpr& term : terms_of(expr, single_term)) {
    auto [coefficient, rest] = split_coeff(term);
    ReadTerm read{std::move(coefficient), {}};
    std::vector<SymExpr> single_factor;
    for (const SymExpr& factor : factors_of(rest, single_factor)) {
      if (!read_factor(factor, read.exponents)) return false;
    }
    terms.push_back(std::move(read));
  }
  read_.push_back(std::move(terms));
  return true;
}

bool MonomialSpace::scale() {
  // Each slot's denominator is the lcm over every operand, so all operands share one scaling; e.g.
  // x**(1/2) and x**(1/3) give 6 and whole exponents 3 and 2.
  std::vector<mpz_class> denominators(slots_.size(), 1);
  for (const std::vector<ReadTerm>& terms : read_) {
    for (const ReadTerm& term : terms) {
      for (const auto& [slot, exponent] : term.exponents) {
        mpz_class& d = denominators[slot];
        mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), exponent.denominator().get_mpz_t());
        if (py::bit_length(d) > max_exponent_bits) return false;
      }
    }
  }
  // At most 40 bits, so get_si is exact.
  for (std::size_t s = 0; s < slots_.size(); ++s) slots_[s].denominator = denominators[s].get_si();
  std::vector<std::int64_t> row(slots_.size());
  for (const std::vector<ReadTerm>& terms : read_) {
    RowSum<py::Rational>& operand = operands_.emplace_back(slots_.size());
    for (const ReadTerm& term : terms) {
      std::fill(row.begin(), row.end(), 0);
      for (const auto& [slot, exponent] : term.exponents) {
        // The slot's denominator is a multiple of this exponent's, so the division is exact.
        const mpz_class whole = exponent.numerator() * (denominators[slot] / exponent.denominator());
        if (py::bit_length(whole) > max_exponent_bits) return false;
        // += sums repeated entries for one slot; two 40-bit values stay within 64 bits.
        row[slot] += whole.get_si();
      }
      // Terms of one operand with equal rows merge here, their coefficients added.
      add_number(operand.at(row.data()), term.coefficient);
    }
  }
  // The sparse reads are done with; operands_ keeps read order, so index 0 is the first expression
  // read.
  read_.clear();
  return true;
}

std::optional<WholeOperand> MonomialSpace::whole_operand(std::size_t index) const {
  const RowSum<py::Rational>& read = operands_[index];
  WholeOperand whole{RowSum<mpz_class>(read.width()), 1};
  mpz_class& denominator = whole.denominator;
  // e.g. x/2 + y/3 gives denominator 6 and whole coefficients 3 and 2.
  for (std::size_t i = 0; i < read.size(); ++i) {
    const mpz_class& own = read.coefficient(i).denominator();
    if (own == 1 || own == denominator) continue;
    mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), own.get_mpz_t());
    if (!py::within_integer_limit(denominator)) return std::nullopt;
  }
  for (std::size_t i = 0; i < read.size(); ++i) {
    const py::Rational& c = read.coefficient(i);
    // The read rows are already distinct, so each gets its own entry in the same order.
    mpz_class& scaled = whole.rows.at(read.row(i));
    scaled = c.numerator();
    if (c.denominator() != denominator) scaled *= denominator / c.denominator();
  }
  return whole;
}

bool whole_form_refuses_alike(std::initializer_list<OperandPower> powers) {
  auto whole = [](const OperandPower& p) { return p.operand.denominator == 1; };
  // With every denominator 1 the whole and fractional numbers are the same.
  if (std::all_of(powers.begin(), powers.end(), whole)) return true;
  std::uint64_t bits = 0;  // of the product of the powers' bounds
  for (const OperandPower& p : powers) {
    mpz_class magnitude = 0;
    for (std::size_t i = 0; i < p.operand.rows.size(); ++i) magnitude += abs(p.operand.rows.coefficient(i));
    // Each operand is bounded by the larger of its coefficient magnitudes' sum and its
    // denominator; e.g. magnitudes 7 (3 bits), denominator 6 (3 bits), exponent 4 add 12 bits.
    const std::uint64_t bound_bits = std::max(py::bit_length(magnitude), py::bit_length(p.operand.denominator));
    std::uint64_t power_bits = 0;
    // An overflowing bit count cannot be shown to stay under the limit, so it refuses.
    if (__builtin_mul_overflow(bound_bits, p.exponent, &power_bits) || __builtin_add_overflow(bits, power_bits, &bits)) {
      return false;
    }
  }
  return bits <= py::max_integer_bits;
}

// ---------------------------------------------------------------------------------
// Products of row sums

template <class Number>
std::optional<RowSum<Number>> multiply_rows(const RowSum<Number>& a, const RowSum<Number>& b) {
  // Both operands must come from one space, so b's rows have a's width.
  const std::size_t width = a.width();
  RowSum<Number> product(width);
  std::vector<std::int64_t> row(width);
  Number coefficient;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      // Multiplying monomials adds their exponents slot by slot.
      for (std::size_t s = 0; s < width; ++s) row[s] = a.row(i)[s] + b.row(j)[s];
      // A factor 1 leaves the other coefficient as it is, as multiply_number does; it is
      // added without a copy.
      const Number* term = &a.coefficient(i);
      if (!is_unit(b.coefficient(j))) {
        coefficient = a.coefficient(i);
        // One refused coefficient refuses the whole product.
        if (!multiply_number(coefficient, b.coefficient(j))) return std::nullopt;
        term = &coefficient;
      }
      // Products with equal rows are collected here, in the order first met.
      add_number(product.at(row.data()), *term);
    }
  }
  return product;
}

template std::optional<RowSum<mpz_class>> multiply_rows(const RowSum<mpz_class>&, const RowSum<mpz_class>&);
template std::optional<RowSum<py::Rational>> multiply_rows(const RowSum<py::Rational>&, const RowSum<py::Rational>&);

// ---------------------------------------------------------------------------------
// Writing row sums

std::size_t MonomialWriter::RowHash::operator()(const std::vector<std::int64_t>& exponents) const {
  return row_hash(exponents.data(), exponents.size());
}

MonomialWriter::MonomialWriter(const MonomialSpace& space) : space_(space) {
  std::optional<std::size_t> e_group;
  // Each Base slot is its own group; all ENumber and ETerm slots join a single E group, placed
  // where the first of them appears.
  for (std::size_t s = 0; s < space.slots().size(); ++s) {
    const MonomialSpace::Slot& slot = space.slots()[s];
    if (slot.kind == MonomialSpace::SlotKind::Base) {
      groups_.push_back({slot.expr, {s}});
      continue;
    }
    if (!e_group) {
      e_group = groups_.size();
      groups_.push_back({SymExpr::e(), {}});
    }
    groups_[*e_group].slots.push_back(s);
  }
  // One power cache per group.
  powers_.resize(groups_.size());
}

SymExpr MonomialWriter::make_power(const Group& group, const std::vector<std::int64_t>& exponents) const {
  auto slot_exponent = [&](std::size_t i) {
    // A whole exponent over its slot's denominator gives back the rational exponent; e.g. 3 over 6
    // is 1/2.
    return py::Rational::from_parts(mpz_class(static_cast<long>(exponents[i])),
                                    mpz_class(static_cast<long>(space_.slots()[group.slots[i]].denominator)));
  };
  // A base's group has a single slot, and its power is pow of the base to that number.
  if (group.slots.size() == 1 && space_.slots()[group.slots.front()].kind == MonomialSpace::SlotKind::Base) {
    return pow(group.base, SymExpr::number(slot_exponent(0)));
  }
  // E's exponent: its number and its other terms, each with its total coefficient.
  std::vector<SymExpr> terms;
  // E's exponent keeps only the nonzero slots: the number slot as a number, each other term as its
  // coefficient times its expression.
  for (std::size_t i = 0; i < group.slots.size(); ++i) {
    if (exponents[i] == 0) continue;
    const MonomialSpace::Slot& slot = space_.slots()[group.slots[i]];
    terms.push_back(slot.kind == MonomialSpace::SlotKind::ENumber ? SymExpr::number(slot_exponent(i))
                                                                   : scale_term(slot_exponent(i), slot.expr));
  }
  return pow(group.base, make_add(std::move(terms)));
}

const SymExpr* MonomialWriter::power(std::size_t group, const std::int64_t* row) {
  const Group& g = groups_[group];
  key_.clear();
  bool zero = true;
  // The key is the group's slice of the row, so rows sharing that slice share one power.
  for (const std::size_t s : g.slots) {
    key_.push_back(row[s]);
    zero = zero && row[s] == 0;
  }
  // An all-zero exponent gives no factor at all.
  if (zero) return nullptr;
  PowerCache& cache = powers_[group];
  auto found = cache.find(key_);
  if (found == cache.end()) found = cache.emplace(key_, make_power(g, key_)).first;
  // unordered_map keeps element addresses across insertion, so this pointer stays valid as the
  // cache grows.
  return &found->second;
}

std::uint64_t MonomialWriter::least_nodes(const std::int64_t* row) {
  std::uint64_t nodes = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (const SymExpr* p = power(g, row)) nodes += p->tree_size();
  }
  // A term with no powers is still a number node.
  return std::max<std::uint64_t>(nodes, 1);
}

template <class Number>
std::uint64_t MonomialWriter::least_nodes(const RowSum<Number>& sum) {
  std::uint64_t nodes = 0;
  for (std::size_t i = 0; i < sum.size(); ++i) {
    // Zero coefficients are left out, as write leaves them out.
    if (!is_zero(sum.coefficient(i))) nodes += least_nodes(sum.row(i));
  }
  return nodes;
}

template <class Number>
std::optional<SymExpr> MonomialWriter::write(const RowSum<Number>& sum, const mpz_class& denominator,
                                             std::size_t max_nodes) {
  std::vector<SymExpr> terms;
  std::uint64_t term_nodes = 0;  // the sum holds them all, and one more node for itself
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const Number& coefficient = sum.coefficient(i);
    if (is_zero(coefficient)) continue;
    std::vector<SymExpr> factors{SymExpr::number(over(coefficient, denominator))};
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      // Factors follow group order; make_mul sets the canonical order.
      if (const SymExpr* p = power(g, sum.row(i))) factors.push_back(*p);
    }
    terms.push_back(make_mul(std::move(factors)));
    term_nodes += terms.back().tree_size();
    // Stops as soon as the running total passes the cap, before building the rest.
    if (term_nodes > max_nodes) return std::nullopt;
  }
  SymExpr written = make_add(std::move(terms));
  // The final check counts the sum's own node and whatever make_add has done with the terms.
  if (written.tree_size() > max_nodes) return std::nullopt;
  return written;
}

template std::uint64_t MonomialWriter::least_nodes(const RowSum<mpz_class>&);
template std::uint64_t MonomialWriter::least_nodes(const RowSum<py::Rational>&);
template std::optional<SymExpr> MonomialWriter::write(const RowSum<mpz_class>&, const mpz_class&, std::size_t);
template std::optional<SymExpr> MonomialWriter::write(const RowSum<py::Rational>&, const mpz_class&, std::size_t);

}  // namespace sym
