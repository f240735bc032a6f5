#pragma once
// Formula trees of the model data: an output's expression, a condition's difference, the
// sides of an equation and the solved forms and terms of a relation. Each formula is a
// tree of single-key JSON objects ({"s": "x"}, {"*": [...]}) read once into an ExprNode
// tree that is never changed afterwards.
//
// Sections: the node forms, then the reader. The evaluators live beside these.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"

namespace expr {

template <class T>
using Result = zelq::Result<T, zelq::ErrorText>;

// Function kinds with their JSON names; LambertW has two branches.
enum class FuncKind : std::uint8_t {
  Sin,
  Cos,
  Tan,
  Asin,
  Acos,
  Atan,
  Exp,
  Expm1,
  Log,
  Log1p,
  Abs,  // "Abs": absolute value (modulus)
  Sinh,
  Cosh,
  Tanh,
  LambertW,       // principal branch
  LambertWLower,  // branch -1
};

// The JSON name of a function kind ("Abs", "LambertW" for both branches).
std::string_view func_name(FuncKind kind);

struct ExprNode;

struct Number {
  double value = 0.0;
};
struct Rational {
  double numerator = 0.0;
  double denominator = 1.0;  // zero is accepted; the value is then infinite
};
// A complex number: a formula's complex constant, and every value the evaluators
// compute (expr_eval.hpp), so that a constant reaches them as it was read.
struct Complex {
  double re = 0.0;
  double im = 0.0;
  bool operator==(const Complex&) const = default;
};
struct Symbol {
  std::string name;
};
struct Sum {
  std::vector<ExprNode> terms;  // empty: 0
};
struct Product {
  std::vector<ExprNode> factors;  // empty: 1
};
struct Power {
  std::shared_ptr<const ExprNode> base;
  std::shared_ptr<const ExprNode> exponent;
};
struct Func {
  FuncKind kind = FuncKind::Sin;
  std::vector<ExprNode> args;  // the function applies to the first; LambertW's branch node stays second
};

struct ExprNode {
  using Form = std::variant<Number, Rational, Complex, Symbol, Sum, Product, Power, Func>;
  Form form;
};

// Reads one node; the messages are "an expression node must be an object", "bad number",
// "unknown constant {}", "bad complex", "bad symbol", "bad list", "bad power",
// "unsupported function {}", "bad LambertW arguments", "bad LambertW branch",
// "unsupported LambertW branch {}" and "unknown expression node". A failure inside a
// child is returned unchanged.
Result<ExprNode> node_from_json(const json::Value& value);

// An array's elements read in order, the first failure ending the read; "bad list" for a
// value that is not an array.
Result<std::vector<ExprNode>> node_list(const json::Value& value);

}  // namespace expr
