#pragma once
// The model pack: the model data read once into kinds, procedures, relations, labels,
// question-reading terms and documented question forms, and the dispatcher slot that the
// domain library fills. After loading it is only read, by every thread.
//
// Sections: records, the key index, the Pack, the loader and its member readers.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelq/model/expr.hpp"
#include "zelq/model/proc_outcome.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/text_hash.hpp"
#include "zelq/runtime/procarg.hpp"
#include "zelq/model/units.hpp"

namespace pack {

template <class T>
using Result = zelq::Result<T, zelq::ErrorText>;

// A quantity kind: its SI unit text ("1" for a plain number) and dimension exponents. A
// difference kind (temperature_difference) is converted without the unit's offset.
struct Kind {
  std::string name;
  std::string unit;
  units::Dims dim{};
  bool difference = false;
};

// An input's bound: its value and its text as messages quote it ("16", "2.5").
struct Bound {
  double value = 0.0;
  std::string text;
  bool operator==(const Bound&) const = default;
};

// An input's declared type: a quantity (written "number" or left out), one of the types
// that input coercion reads, or a text this build does not know.
enum class InputType : std::uint8_t { Quantity, Text, Boolean, Choice, Integer, Vector, Matrix, Edges, Unknown };

// The type that a declared type text names.
InputType input_type_of(std::string_view written);

// What a kind name says of a value beyond its kind: "number" names a plain number, read
// and answered without a unit whatever the kinds hold, and "integer" a whole number; any
// other name is a kind's, known to the pack or not.
enum class KindClass : std::uint8_t { Named, PlainNumber, WholeNumber };

// The class of a kind name.
KindClass kind_class_of(std::string_view kind);

struct ProcInput {
  std::string symbol;
  std::string kind;
  KindClass kind_class = KindClass::Named;  // of `kind`
  std::string meaning;
  bool required = true;
  InputType type = InputType::Quantity;
  std::string type_text;  // as written in the model data, for messages
  std::vector<std::string> choices;
  std::optional<Bound> min;
  std::optional<Bound> max;
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
};

struct ProcOutput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<expr::ExprNode> expr;
};

// How a condition's difference compares with zero. An operator text this build does not
// know reads as `never`: such a condition never holds.
enum class Comparison : std::uint8_t { Greater, Less, GreaterEqual, LessEqual, NotEqual, Never };

// The comparison that an operator text (">", "<", ">=", "<=" or "!=") names.
Comparison comparison_of(std::string_view written);

struct ProcCondition {
  std::string text;
  expr::ExprNode diff;
  Comparison op = Comparison::Never;
};

struct ProcEquation {
  expr::ExprNode lhs;
  expr::ExprNode rhs;
};

// One capability computed by compiled code.
struct Procedure {
  std::string key;
  std::string name;
  std::string method;
  std::string primary;
  std::vector<ProcInput> inputs;
  std::vector<ProcOutput> outputs;
  std::vector<ProcCondition> conditions;
  std::vector<ProcEquation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  bool native = false;
};

struct SymbolDefault {
  std::string unit;
  std::vector<std::string> unless;
  std::optional<std::string> assumption;
  double value = 0.0;
};

// What a relation symbol's sign text demands of its values: "nonnegative" not below 0,
// "positive" above 0; any other text demands nothing.
enum class SignRule : std::uint8_t { None, Nonnegative, Positive };

struct RelationSymbol {
  std::string name;
  std::string kind;
  std::string role;  // "plain" when not given
  std::string sign;  // "any" when not given
  std::string desc;
  std::optional<SymbolDefault> default_value;
  SignRule sign_rule = SignRule::None;  // what the sign text demands
};

struct RelationForm {
  std::optional<expr::ExprNode> alt;
  expr::ExprNode form;
  std::vector<expr::ExprNode> variants;
  std::vector<expr::ExprNode> terms;
  std::vector<expr::ExprNode> bounded_terms;
};

// A formula capability.
struct Relation {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;
  std::vector<RelationSymbol> symbols;  // in the order of "order"
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_;  // "requires", a C++ keyword
  std::vector<std::string> excludes;
  bool dimensions_consistent = false;
  std::map<std::string, std::vector<RelationForm>> forms;  // by target symbol
  std::vector<expr::ExprNode> residual_terms;
  std::vector<expr::ExprNode> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
};

// What a phrase label names: a kind and a role ("peak voltage" is voltage, peak).
struct Label {
  std::string kind;
  std::string role;
  bool operator==(const Label&) const = default;
};

// The compiled procedures' entry: writes the outcome of the capability with this key for
// the coerced inputs.
using Dispatcher = std::function<void(ProcOutcome& out, std::string_view key, const py::ArgMap& args)>;

// Where each key first stands among a pack's procedures and among its relations: the
// solver finds its capability on every request, and one hash of the key costs the same
// whatever the pack's size. A repeated key keeps its first position: the first
// record wins, in the model data's order.
struct KeyPositions {
  using Map = zelq::TextMap<std::size_t>;
  Map procedures;
  Map relations;
};

// A pack's KeyPositions, built by the first look-up, so that a pack read from the model
// data and one put together by hand (as tests do) are indexed alike; from then on the
// records' keys and order stay as they are, as they do after loading. A copy or a move
// indexes its own records afresh, and the pack moved from forgets its index.
class KeyIndex {
 public:
  KeyIndex() = default;
  KeyIndex(const KeyIndex&) noexcept {}
  KeyIndex(KeyIndex&& other) noexcept { other.forget(); }
  KeyIndex& operator=(const KeyIndex& other) noexcept;
  KeyIndex& operator=(KeyIndex&& other) noexcept;
  ~KeyIndex() = default;

  // The positions of these records' keys; any number of threads may ask at once.
  const KeyPositions& of(const std::vector<Procedure>& procedures, const std::vector<Relation>& relations) const;

 private:
  void build(const std::vector<Procedure>& procedures, const std::vector<Relation>& relations) const;
  void forget() noexcept;

  mutable std::mutex build_mutex_;
  mutable std::atomic<bool> built_{false};
  mutable KeyPositions positions_;
};

struct Pack {
  std::string model;
  std::string distribution;
  std::string version;
  std::vector<Relation> relations;
  std::vector<Procedure> procedures;
  std::vector<json::Value> forms;  // documented questions, as written
  json::Value terms;               // question-reading terms, as written
  zelq::TextMap<Kind> kinds;
  std::unordered_map<std::string, Label> labels;
  Dispatcher dispatch;  // empty after loading; the domain static installs it
  KeyIndex key_index;   // of procedures and relations

  // The first procedure, or relation, whose key equals `key` byte for byte; null when
  // there is none.
  const Procedure* find_procedure(std::string_view key) const;
  const Relation* find_relation(std::string_view key) const;
};

// Reads a model text into a Pack with an empty dispatcher, or gives the first failure's
// text: the JSON reader's error, "no kinds", "bad dimension of {}", "no relations",
// "no symbols", "unknown symbol {}", "{}: bad default", "cannot parse float from empty
// string", "invalid float literal", "no forms", "bad forms", "expected a list" or a
// formula reader's message. Any text is accepted, so small packs serve tests.
Result<Pack> load_pack_from_text(std::string_view text);

// The load of the model data compiled into the domain library, which passes its text.
Result<Pack> load_pack(std::string_view embedded_model_text);

// Member readers: a member lookup in a value that is not an object finds nothing.
// The member's text when it is a JSON text, else the empty text.
std::string string_field(const json::Value& object, std::string_view name);
// The texts among the member's elements when it is an array (others dropped), else empty.
std::vector<std::string> string_list(const json::Value& object, std::string_view name);
// The value's elements read as formula nodes when it is an array, else "expected a list".
Result<std::vector<expr::ExprNode>> expr_list(const json::Value& value);

}  // namespace pack
