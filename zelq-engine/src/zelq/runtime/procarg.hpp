#pragma once
// One procedure input coerced to its declared type, as the compiled procedure receives it
// (the runtime turns it into a PyValue), and the argument map of one procedure call.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "zelq/platform/result.hpp"
#include "zelq/runtime/messages.hpp"

namespace py {

// One edge of a network input: two node names and an optional weight. In one list either
// every edge has a weight or none has.
struct Edge {
  std::string from;
  std::string to;
  std::optional<double> weight;
  bool operator==(const Edge&) const = default;
};

using FloatVector = std::vector<double>;
// At least one row, the first row not empty, every row of the first row's length.
using FloatMatrix = std::vector<std::vector<double>>;
using EdgeList = std::vector<Edge>;

class ProcArg {
 public:
  // The variants in order.
  enum class Kind { Float, Int, Str, Bool, Vector, Matrix, Edges };

  static ProcArg from_float(double x) { return ProcArg(Payload(std::in_place_index<0>, x)); }
  static ProcArg from_int(std::int64_t n) { return ProcArg(Payload(std::in_place_index<1>, n)); }
  static ProcArg from_str(std::string text) { return ProcArg(Payload(std::in_place_index<2>, std::move(text))); }
  static ProcArg from_bool(bool flag) { return ProcArg(Payload(std::in_place_index<3>, flag)); }
  static ProcArg from_vector(FloatVector items) { return ProcArg(Payload(std::in_place_index<4>, std::move(items))); }
  static ProcArg from_matrix(FloatMatrix rows) { return ProcArg(Payload(std::in_place_index<5>, std::move(rows))); }
  static ProcArg from_edges(EdgeList edges) { return ProcArg(Payload(std::in_place_index<6>, std::move(edges))); }

  Kind kind() const { return static_cast<Kind>(payload_.index()); }
  bool is_float() const { return kind() == Kind::Float; }
  bool is_int() const { return kind() == Kind::Int; }
  bool is_str() const { return kind() == Kind::Str; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_vector() const { return kind() == Kind::Vector; }
  bool is_matrix() const { return kind() == Kind::Matrix; }
  bool is_edges() const { return kind() == Kind::Edges; }

  // Reading another variant is a programming error that stops the thread.
  double as_float() const { return get<0>(); }
  std::int64_t as_int() const { return get<1>(); }
  const std::string& as_str() const { return get<2>(); }
  bool as_bool() const { return get<3>(); }
  const FloatVector& as_vector() const { return get<4>(); }
  const FloatMatrix& as_matrix() const { return get<5>(); }
  const EdgeList& as_edges() const { return get<6>(); }

  bool operator==(const ProcArg&) const = default;

 private:
  using Payload = std::variant<double, std::int64_t, std::string, bool, FloatVector, FloatMatrix, EdgeList>;
  explicit ProcArg(Payload payload) : payload_(std::move(payload)) {}

  template <std::size_t I>
  const std::variant_alternative_t<I, Payload>& get() const {
    if (payload_.index() != I) zelq::stop_thread(text::proc_arg_variant);
    return std::get<I>(payload_);
  }

  Payload payload_;
};

// The coerced inputs of one procedure call by input name; only read by the dispatcher,
// which looks inputs up by the names in its tables without making strings of them. A
// call has a few inputs, so they are kept in the order first given and found by a walk,
// which for so few costs less than a tree and its nodes.
class ArgMap {
 public:
  using value_type = std::pair<std::string, ProcArg>;
  using const_iterator = std::vector<value_type>::const_iterator;

  ArgMap() = default;
  // A repeated name keeps its first entry, as a map's would.
  ArgMap(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const value_type& entry : entries) emplace(entry.first, entry.second);
  }

  void reserve(std::size_t count) { entries_.reserve(count); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  const_iterator find(std::string_view name) const { return locate(entries_, name); }
  std::size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }
  // Reading a name that has no entry is a programming error that stops the thread.
  const ProcArg& at(std::string_view name) const {
    const const_iterator found = find(name);
    if (found == end()) zelq::stop_thread(text::no_such_argument);
    return found->second;
  }

  // Gives the name this argument, in the place of an earlier one of the name.
  void set(std::string_view name, ProcArg arg) {
    const auto found = locate(entries_, name);
    if (found != entries_.end()) {
      found->second = std::move(arg);
    } else {
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                            std::forward_as_tuple(std::move(arg)));
    }
  }
  // Adds the argument unless the name has one already, as a map's emplace does.
  bool emplace(std::string_view name, ProcArg arg) {
    if (find(name) != end()) return false;
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                          std::forward_as_tuple(std::move(arg)));
    return true;
  }

  // Removes the name's argument; the number removed.
  std::size_t erase(std::string_view name) {
    const auto found = locate(entries_, name);
    if (found == entries_.end()) return 0;
    entries_.erase(found);
    return 1;
  }

  // The same names with equal arguments, in any order.
  bool operator==(const ArgMap& other) const {
    if (size() != other.size()) return false;
    return std::all_of(begin(), end(), [&](const value_type& entry) {
      const const_iterator found = other.find(entry.first);
      return found != other.end() && found->second == entry.second;
    });
  }

 private:
  // The entry of the name, found by a walk over the few entries.
  template <class Entries>
  static auto locate(Entries& entries, std::string_view name) -> decltype(entries.begin()) {
    return std::find_if(entries.begin(), entries.end(), [&](const value_type& entry) { return entry.first == name; });
  }

  std::vector<value_type> entries_;
};

}  // namespace py
