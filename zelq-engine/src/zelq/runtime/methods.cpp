// Method calls by name.
//
//   argument helpers     first_arg, arg_at, arg_or_none, str_arg
//   table dispatch       find the name, check the argument count, run the body
//   other kinds          kinds without methods, and the symbolic kinds
//   call_method          the choice of the family by the receiver's kind; Pattern and
//                        Match values are handed to the re module, which owns them

#include "zelq/runtime/methods.hpp"

#include <algorithm>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/re.hpp"

namespace py {

// ---------------------------------------------------------------------------------
// Argument helpers

PyError missing_argument(std::string_view method_name) {
  return PyError::type(msg::fill("{}() missing an argument", method_name));
}

Result<PyValue> first_arg(const MethodArgs& args) { return arg_at(args, 0); }

Result<PyValue> arg_at(const MethodArgs& args, std::size_t i) {
  if (i >= args.count()) return missing_argument(args.name);
  return value_clone(args.args[i]);
}

PyValue arg_or_none(std::span<const PyValue> args) {
  return args.size() >= 2 ? value_clone(args[1]) : PyValue::none();
}

Result<std::string> str_arg(std::span<const PyValue> args, std::size_t i) {
  if (i >= args.size()) return PyError::type("missing argument");
  if (!args[i].is_str()) return PyError::type("a str is required");
  return args[i].as_str();
}

PyError unknown_method(std::string_view message_template, std::string_view name) {
  return PyError::unsupported(msg::fill(message_template, name));
}

// ---------------------------------------------------------------------------------
// Table dispatch

Result<PyValue> dispatch(const MethodFamily& family, const PyValue& receiver, std::string_view name,
                         std::span<const PyValue> args) {
  const MethodDef* def = find_method(family.methods, name);
  if (def == nullptr) return unknown_method(family.unknown_template, name);
  if (args.size() < def->min_args) {
    if (!def->missing_text.empty()) return PyError::type(std::string(def->missing_text));
    return PyError::type(msg::fill(family.missing_template, name));
  }
  const MethodArgs method_args{args.first(std::min<std::size_t>(args.size(), def->max_args)), def->name};
  return def->body(receiver, method_args);
}

namespace {

// ---------------------------------------------------------------------------------
// Kinds without methods, and the symbolic kinds

constexpr MethodFamily kNoMethods{{}, "method .{}", ""};

// The Expr and Poly methods belong to the symbolic algebra module, which does not
// provide them yet: every name is refused with the family's Unsupported text.
constexpr MethodFamily kExprFamily{{}, "expression method .{}", ""};
constexpr MethodFamily kPolyFamily{{}, "polynomial method .{}", ""};

}  // namespace

// ---------------------------------------------------------------------------------
// call_method

Result<PyValue> call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  switch (receiver.kind()) {
    case Kind::Str: return dispatch(str_methods(), receiver, name, args);
    case Kind::List: return dispatch(list_methods(), receiver, name, args);
    case Kind::Tuple: return dispatch(tuple_methods(), receiver, name, args);
    case Kind::Dict: return dispatch(dict_methods(), receiver, name, args);
    case Kind::Set: return call_set_method(receiver, name, args);
    case Kind::Pattern: return pyre::pattern_method(receiver, name, args);
    case Kind::Match: return pyre::match_method(receiver, name, args);
    case Kind::Expr: return dispatch(kExprFamily, receiver, name, args);
    case Kind::Poly: return dispatch(kPolyFamily, receiver, name, args);
    case Kind::None:
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Complex:
    case Kind::Fraction:
    case Kind::Function:
    case Kind::Mpf: return dispatch(kNoMethods, receiver, name, args);
  }
  return dispatch(kNoMethods, receiver, name, args);
}

}  // namespace py
