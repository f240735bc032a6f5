// The formula-tree check: one rule per node kind, looked up by the kind's text; the kind
// of a checked node is read from the same table.

#include "velmor/typeset/tree.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

#include "zelq/platform/msg.hpp"

namespace typeset {

namespace {

using Error = zelq::ErrorText;
using Arguments = std::span<const json::Value>;

constexpr std::size_t any_count = std::numeric_limits<std::size_t>::max();

Check text_error(std::string_view kind) { return Error{msg::fill("{}: text", kind)}; }

// The first argument is a text; further arguments are ignored.
Check check_text_node(std::string_view kind, Arguments args) {
  if (args.empty() || !args[0].is_string()) return text_error(kind);
  return {};
}

Check check_group(std::string_view, Arguments args) {
  if (args.empty() || !args[0].is_array()) return Error{"g: row"};
  for (const json::Value& item : args[0].as_array()) TRY(check_node(item));
  return {};
}

Check check_space(std::string_view, Arguments args) {
  if (args.empty() || !args[0].is_number() || !std::isfinite(*args[0].to_double())) return Error{"s: em"};
  return {};
}

// Fraction, scripts and roots: the listed children in order; extra arguments (a bar
// flag, whatever follows a root's index) are not looked at.
Check check_fraction(std::string_view, Arguments args) {
  TRY(check_node(args[0]));
  return check_node(args[1]);
}

Check check_children(std::string_view, Arguments args) {
  for (const json::Value& child : args) TRY(check_node(child));
  return {};
}

Check check_root(std::string_view, Arguments args) {
  TRY(check_node(args[0]));
  if (args.size() >= 2) TRY(check_node(args[1]));
  return {};
}

Check check_delimited(std::string_view kind, Arguments args) {
  if (!args[0].is_string() || !args[1].is_string()) return text_error(kind);
  return check_node(args[2]);
}

Check check_big_operator(std::string_view kind, Arguments args) {
  if (!args[0].is_string()) return text_error(kind);
  for (const json::Value& limit : args.subspan(1, 2))
    if (!limit.is_null()) TRY(check_node(limit));
  return {};
}

Check check_accent(std::string_view kind, Arguments args) {
  if (!args[0].is_string()) return text_error(kind);
  return check_node(args[1]);
}

// The rows come before the delimiter texts; the alignment is not looked at.
Check check_matrix(std::string_view kind, Arguments args) {
  if (!args[0].is_array()) return Error{"m: rows"};
  for (const json::Value& row : args[0].as_array()) {
    if (!row.is_array()) return Error{"m: row"};
    for (const json::Value& cell : row.as_array()) TRY(check_node(cell));
  }
  if (!args[1].is_string() || !args[2].is_string()) return text_error(kind);
  return {};
}

struct NodeRule {
  std::string_view text;
  NodeKind kind;
  std::size_t min_arguments;
  std::size_t max_arguments;
  Check (*check)(std::string_view kind, Arguments args);
};

// The text kinds, "g" and "s" take any count: a missing first argument fails their own
// test, not the count.
constexpr NodeRule node_rules[] = {
    {"i", NodeKind::Identifier, 0, any_count, check_text_node},
    {"k", NodeKind::BoldSymbol, 0, any_count, check_text_node},
    {"n", NodeKind::Number, 0, any_count, check_text_node},
    {"o", NodeKind::Operator, 0, any_count, check_text_node},
    {"p", NodeKind::Punctuation, 0, any_count, check_text_node},
    {"r", NodeKind::Upright, 0, any_count, check_text_node},
    {"t", NodeKind::Prose, 0, any_count, check_text_node},
    {"g", NodeKind::Group, 0, any_count, check_group},
    {"s", NodeKind::Space, 0, any_count, check_space},
    {"f", NodeKind::Fraction, 2, any_count, check_fraction},
    {"_", NodeKind::Subscript, 2, 2, check_children},
    {"^", NodeKind::Superscript, 2, 2, check_children},
    {"^_", NodeKind::Scripts, 3, 3, check_children},
    {"q", NodeKind::Root, 1, any_count, check_root},
    {"d", NodeKind::Delimited, 3, 3, check_delimited},
    {"L", NodeKind::BigOperator, 3, 3, check_big_operator},
    {"a", NodeKind::Accent, 2, 2, check_accent},
    {"m", NodeKind::Matrix, 3, any_count, check_matrix},
};

const NodeRule* rule_named(std::string_view text) {
  for (const NodeRule& rule : node_rules)
    if (rule.text == text) return &rule;
  return nullptr;
}

}  // namespace

std::optional<NodeKind> kind_named(std::string_view text) {
  const NodeRule* rule = rule_named(text);
  return rule != nullptr ? std::optional<NodeKind>(rule->kind) : std::nullopt;
}

Check check_node(const json::Value& node) {
  if (!node.is_array() || node.as_array().empty() || !node.as_array()[0].is_string())
    return Error{msg::fill("not a node: {}", json::write(node))};
  const json::Array& items = node.as_array();
  const std::string& kind = items[0].as_string();
  const Arguments args(items.data() + 1, items.size() - 1);
  const NodeRule* rule = rule_named(kind);
  if (rule == nullptr || args.size() < rule->min_arguments || args.size() > rule->max_arguments)
    return Error{msg::fill("unknown node {} with {} arguments", kind, args.size())};
  return rule->check(kind, args);
}

NodeKind node_kind(const json::Value& node) {
  const NodeRule* rule = rule_named(node.as_array()[0].as_string());
  // `check_node` lets no other kind through.
  if (rule == nullptr) zelq::stop_thread("typeset::node_kind: a node of an unchecked kind");
  return rule->kind;
}

const std::string& node_text(const json::Value& node) { return node.as_array()[1].as_string(); }

}  // namespace typeset
