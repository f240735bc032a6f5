#pragma once
// The operations of the kinds whose payload another module owns: Fraction (frac),
// Pattern and Match (re), Expr and Poly (pysym), Mpf (mpf). Each of those modules fills
// one KindOps table; the value layer looks the table up by kind and calls through it, so
// it never calls the modules by name and a new kind fills a table instead of editing
// the operators.
//
//   KindOps            the table; a null slot means the value layer's own answer
//   kind_ops           the table of a kind (null for the value layer's own kinds)
//   register_kind_ops  how the symbolic module, which sits above the runtime, hands in
//                      the tables of Expr and Poly
//   Hooks              the kinds asked first about a pair of operands, and in which order

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelq/platform/json.hpp"
#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/value.hpp"

namespace py {

// A hook's answer: none when it does not deal with the operands (the next step tries),
// else the operation's final result.
using HandlerAnswer = std::optional<Result<PyValue>>;

struct KindOps {
  // --- Pairs, asked only of the hook kinds below, when either operand is of the kind.
  // An arithmetic operator or the power, before the number tower.
  HandlerAnswer (*binary)(const PyValue& a, const PyValue& b, BinaryOp op) = nullptr;
  // ==; it never fails.
  bool (*eq)(const PyValue& a, const PyValue& b) = nullptr;
  // The order of a against b; none when they have none.
  std::optional<Ordering> (*compare)(const PyValue& a, const PyValue& b) = nullptr;

  // --- One value of the kind.
  bool (*truthy)(const PyValue& value) = nullptr;                      // null: always true
  Result<double> (*to_f64)(const PyValue& value) = nullptr;            // null: not a number
  Result<PyValue> (*neg)(const PyValue& value) = nullptr;              // null: unsupported
  Result<PyValue> (*abs)(const PyValue& value) = nullptr;              // null: unsupported
  Result<PyValue> (*to_int)(const PyValue& value) = nullptr;           // int(); null: unsupported
  std::string (*repr)(const PyValue& value) = nullptr;                 // every table has one
  std::string (*str)(const PyValue& value) = nullptr;                  // null: the repr
  json::Value (*to_json)(const PyValue& value) = nullptr;              // null: JSON null
  Result<PyValue> (*getitem)(const PyValue& container, const PyValue& key) = nullptr;  // null: not subscriptable
  Result<PyValue> (*call_method)(const PyValue& receiver, std::string_view name,
                                 std::span<const PyValue> args) = nullptr;  // null: no methods
};

// The tables of the runtime's own payload kinds, each defined beside its payload.
extern const KindOps fraction_ops;  // runtime/frac.cpp
extern const KindOps pattern_ops;   // runtime/re.cpp
extern const KindOps match_ops;     // runtime/re.cpp
extern const KindOps mpf_ops;       // runtime/mpf.cpp

namespace kinds_detail {

// Expr and Poly start empty: their tables live in the symbolic module, which the
// runtime must not name, and arrive through register_kind_ops.
inline constinit const KindOps* tables[] = {
    nullptr,       // None
    nullptr,       // Bool
    nullptr,       // Int
    nullptr,       // BigInt
    nullptr,       // Float
    nullptr,       // Complex
    &fraction_ops, // Fraction
    nullptr,       // Str
    nullptr,       // List
    nullptr,       // Tuple
    nullptr,       // Dict
    nullptr,       // Set
    nullptr,       // Function
    &pattern_ops,  // Pattern
    &match_ops,    // Match
    nullptr,       // Expr, registered
    nullptr,       // Poly, registered
    &mpf_ops,      // Mpf
};
static_assert(std::size(tables) == static_cast<std::size_t>(Kind::Mpf) + 1, "one entry per kind");

constexpr std::uint32_t bit(Kind kind) { return std::uint32_t{1} << static_cast<unsigned>(kind); }

}  // namespace kinds_detail

// The table of a kind; null for the kinds the value layer treats itself.
inline const KindOps* kind_ops(Kind kind) { return kinds_detail::tables[static_cast<std::size_t>(kind)]; }

// Puts the table of Expr or Poly in place. The owner registers before it makes the first
// value of the kind, and every look-up is made for a value of the kind, so no look-up
// ever finds the slot empty. Another kind, or another table for a filled slot, stops
// the thread.
void register_kind_ops(Kind kind, const KindOps& ops);

// The table of a value whose kind has one; a value of any other kind stops the thread.
const KindOps& payload_ops(const PyValue& value);

// ---------------------------------------------------------------------------------
// Hooks

// The kinds whose tables answer for a pair of operands before the value layer's own
// rules (operators, ==, order), in the order they are asked: multi-precision first, then
// symbolic. The pair slots of other tables are never asked.
inline constexpr Kind hook_kinds[] = {Kind::Mpf, Kind::Poly, Kind::Expr};

inline constexpr std::uint32_t hook_mask = [] {
  std::uint32_t mask = 0;
  for (Kind kind : hook_kinds) mask |= kinds_detail::bit(kind);
  return mask;
}();

// Whether either operand is of a hook kind: one test that spares the common pairs any
// table lookup.
inline bool has_hook_operand(const PyValue& a, const PyValue& b) {
  return ((kinds_detail::bit(a.kind()) | kinds_detail::bit(b.kind())) & hook_mask) != 0;
}

// The first hook table, in hook order, that has the slot and whose kind a or b is of;
// null when there is none.
template <auto Slot>
const KindOps* pair_hook(const PyValue& a, const PyValue& b) {
  if (!has_hook_operand(a, b)) [[likely]]
    return nullptr;
  for (Kind kind : hook_kinds) {
    if (a.kind() != kind && b.kind() != kind) continue;
    const KindOps* ops = kind_ops(kind);
    if (ops->*Slot) return ops;
  }
  return nullptr;
}

// The binary hooks in order, with the operator; the first answer is the result.
HandlerAnswer ask_binary_hooks(const PyValue& a, const PyValue& b, BinaryOp op);

}  // namespace py
