// Method calls by name.
//
//   argument helpers     first_arg, arg_at, arg_or_none, str_arg
//   table dispatch       find the name, check the argument count, run the body
//   call_method          the choice of the family by the receiver's kind; the kinds
//                        whose payload another module owns go through their kind table

#include "zelq/runtime/methods.hpp"

#include <algorithm>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/messages.hpp"

namespace py {

// ---------------------------------------------------------------------------------
// Argument helpers

PyError missing_argument(std::string_view method_name) {
  return PyError::type(msg::fill(text::missing_an_argument, method_name));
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
  if (i >= args.size()) return PyError::type(text::missing_argument);
  if (!args[i].is_str()) return PyError::type(text::str_required);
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
    if (!def->missing_text.empty()) return PyError::type(def->missing_text);
    return PyError::type(msg::fill(family.missing_template, name));
  }
  const MethodArgs method_args{args.first(std::min<std::size_t>(args.size(), def->max_args)), def->name};
  return def->body(receiver, method_args);
}

namespace {

// The kinds without methods refuse every name with this family's Unsupported text.
constexpr MethodFamily no_methods{{}, text::unknown_method, ""};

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
    default: {
      const KindOps* ops = kind_ops(receiver.kind());
      if (ops && ops->call_method) return ops->call_method(receiver, name, args);
      return dispatch(no_methods, receiver, name, args);
    }
  }
}

}  // namespace py
