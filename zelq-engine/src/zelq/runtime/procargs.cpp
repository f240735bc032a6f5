// Procedure arguments in, iteration, results out to JSON.
//
//   from_proc_arg  one value per argument variant
//   ValueIter      live walk of a List, snapshot walk of every other iterable
//   to_json        one rule per kind; containers recurse

#include "zelq/runtime/procargs.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/text.hpp"

namespace py {

// ---------------------------------------------------------------------------------
// from_proc_arg

namespace {

PyValue edge_tuple(const Edge& edge) {
  std::vector<PyValue> items = {new_str(edge.from), new_str(edge.to)};
  if (edge.weight) items.push_back(PyValue::from_float(*edge.weight));
  return new_tuple(std::move(items));
}

}  // namespace

PyValue from_proc_arg_other(const ProcArg& arg) {
  switch (arg.kind()) {
    case ProcArg::Kind::Float: return PyValue::from_float(arg.as_float());
    case ProcArg::Kind::Int: return PyValue::integer(arg.as_int());
    case ProcArg::Kind::Str: return new_str(arg.as_str());
    case ProcArg::Kind::Bool: return PyValue::boolean(arg.as_bool());
    case ProcArg::Kind::Vector: return new_float_list(arg.as_vector());
    case ProcArg::Kind::Matrix: {
      std::vector<PyValue> rows;
      rows.reserve(arg.as_matrix().size());
      for (const std::vector<double>& row : arg.as_matrix()) rows.push_back(new_float_list(row));
      return new_list(std::move(rows));
    }
    case ProcArg::Kind::Edges: {
      std::vector<PyValue> edges;
      edges.reserve(arg.as_edges().size());
      for (const Edge& edge : arg.as_edges()) edges.push_back(edge_tuple(edge));
      return new_list(std::move(edges));
    }
  }
  return PyValue::none();
}

// ---------------------------------------------------------------------------------
// ValueIter

Result<ValueIter> ValueIter::create(const PyValue& value) {
  if (value.is_list()) return ValueIter(State::List, value, {});
  std::vector<PyValue> items = TRY(iterate(value));
  return ValueIter(State::Items, PyValue(), std::move(items));
}

std::optional<PyValue> ValueIter::next() {
  if (state_ == State::List) {
    SharedAccess reading(list_.access());
    const std::vector<PyValue>& items = list_.list_items();
    std::optional<PyValue> item;
    if (position_ < items.size()) item = items[position_];
    // The index moves on even at the end, so a list that grows after the loop saw its
    // end is not picked up again.
    ++position_;
    return item;
  }
  if (position_ >= items_.size()) return std::nullopt;
  return std::move(items_[position_++]);
}

// ---------------------------------------------------------------------------------
// to_json

json::Value float_json(double x) {
  if (!std::isfinite(x)) return nullptr;
  // Adding 0.0 turns -0.0 into 0.0: answers never show a negative zero.
  return json::Value::number(x + 0.0);
}

namespace {

json::Value bigint_json(const mpz_class& n) {
  Result<std::string> digits = bigint_to_str(n);
  if (!digits.ok()) return nullptr;
  return *json::Value::number_text(digits.value());
}

// The containers on the path from the top value down to the one being written. A list
// that holds itself (a procedure may append a list to itself) would otherwise recurse
// without end: a container met again inside itself, or nested beyond max_text_depth,
// is written as null.
using ContainerPath = std::vector<const Block*>;

json::Value value_json(const PyValue& value, ContainerPath& path);

json::Value items_json(const std::vector<PyValue>& items, ContainerPath& path) {
  json::Array array;
  array.reserve(items.size());
  for (const PyValue& item : items) array.push_back(value_json(item, path));
  return array;
}

// Members are named by the str of their keys; two keys with one str (the Int 1 and the
// Str "1") make one member, at the first one's place, holding the later value.
json::Value dict_json(const DictEntries& entries, ContainerPath& path) {
  json::Object object;
  for (const auto& [key, value] : entries) object.set(to_str(key), value_json(value, path));
  return object;
}

json::Value container_json(const PyValue& value, ContainerPath& path) {
  const Block* block = value.block();
  if (path.size() >= max_text_depth || std::find(path.begin(), path.end(), block) != path.end()) return nullptr;
  path.push_back(block);
  json::Value out;
  if (value.is_tuple()) {
    out = items_json(value.tuple_items(), path);
  } else {
    SharedAccess reading(value.access());
    if (value.is_dict()) {
      out = dict_json(value.dict_entries(), path);
    } else {
      out = items_json(value.is_list() ? value.list_items() : value.set_items(), path);
    }
  }
  path.pop_back();
  return out;
}

json::Value value_json(const PyValue& value, ContainerPath& path) {
  switch (value.kind()) {
    case Kind::None:
    case Kind::Function: return nullptr;
    case Kind::Bool: return value.as_bool();
    case Kind::Int: return json::Value::integer(value.as_int());
    case Kind::BigInt: return bigint_json(value.as_bigint());
    case Kind::Float: return float_json(value.as_float());
    case Kind::Complex: {
      const Complex z = value.as_complex();
      json::Object object;
      object.append("re", float_json(z.re));
      object.append("im", float_json(z.im));
      return object;
    }
    case Kind::Str: return value.as_str();
    case Kind::List:
    case Kind::Tuple:
    case Kind::Dict:
    case Kind::Set: return container_json(value, path);
    default: {
      const KindOps& ops = payload_ops(value);
      return ops.to_json ? ops.to_json(value) : nullptr;
    }
  }
}

}  // namespace

json::Value to_json(const PyValue& value) {
  ContainerPath path;
  return value_json(value, path);
}

std::vector<json::Value> to_json_items(std::span<const PyValue> values) {
  std::vector<json::Value> out;
  out.reserve(values.size());
  for (const PyValue& value : values) out.push_back(to_json(value));
  return out;
}

}  // namespace py
