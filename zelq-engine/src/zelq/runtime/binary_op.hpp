#pragma once
// The operators that the value layer hands to a kind table's pair hook
// (runtime/kind_ops.hpp), and their symbols as the operator messages write them.

#include <cstdint>
#include <string_view>

namespace py {

enum class BinaryOp : std::uint8_t { Add, Sub, Mul, Div, Pow };

// "+", "-", "*", "/" or "**".
constexpr std::string_view operator_symbol(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Sub: return "-";
    case BinaryOp::Mul: return "*";
    case BinaryOp::Div: return "/";
    case BinaryOp::Pow: return "**";
  }
  return "?";
}

}  // namespace py
