// Model pack loading. The steps run in a fixed order (kinds, relations, procedures,
// labels, root texts, terms, forms) and the first failure ends the load. The key index
// and the look-ups by key close the file.

#include "zelq/model/pack.hpp"

#include <cmath>
#include <utility>

#include "zelq/model/messages.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace pack {

namespace {

using zelq::error_text;
namespace text = model::text;
using Status = zelq::Result<void, zelq::ErrorText>;

// A single default value stands for every absent member, so member() can return a reference that
// outlives the call; it is never written, so every caller sees the same null.
const json::Value null_value;

template <class T>
using Named = std::pair<std::string_view, T>;

// The value that a table gives the text, or `otherwise`.
template <class T, std::size_t N>
T value_named(const Named<T> (&table)[N], std::string_view text, T otherwise) {
  // A linear scan where the first matching name wins. Names are compared byte for byte, so
  // "Number" does not match "number".
  for (const auto& [name, value] : table)
    if (name == text) return value;
  return otherwise;
}

// An absent member reads as JSON null.
const json::Value& member(const json::Value& object, std::string_view name) {
  // find is the only lookup. The header's rule that a lookup in a non-object finds nothing is what
  // lets every reader below accept a malformed entry and fall back to defaults.
  const json::Value* found = object.find(name);
  return found != nullptr ? *found : null_value;
}

bool flag_field(const json::Value& object, std::string_view name) {
  const json::Value& value = member(object, name);
  // Only a JSON true sets a flag. The string "true", the number 1 and an absent member all read as
  // false.
  return value.is_bool() && value.as_bool();
}

// ---------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------

// A bound: an integer text gives its value and decimal text; another number its float
// value and Python's text of it; a non-number or a value that is not finite gives none.
std::optional<Bound> bound_field(const json::Value& object, std::string_view name) {
  const json::Value& value = member(object, name);
  if (!value.is_number()) return std::nullopt;
  // The integer path comes first so that an integer keeps its exact digits in the text. For
  // example, 16 gives Bound{16.0, "16"}. A number that does not fit int64 falls through to the
  // float path.
  if (const auto whole = value.to_int64()) return Bound{static_cast<double>(*whole), std::to_string(*whole)};
  const auto x = value.to_double();
  // A value that to_double cannot give, or an infinity or NaN, yields no bound rather than an
  // unusable one.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return Bound{*x, num::float_repr(*x)};
}

// A count: digits only, at most 2^64 - 1.
std::optional<std::uint64_t> count_field(const json::Value& object, std::string_view name) {
  const json::Value& value = member(object, name);
  if (!value.is_number()) return std::nullopt;
  std::uint64_t count = 0;
  // Any non-digit rejects the count, so "-1", "2.0" and "1e3" give none.
  for (char c : value.as_number_text()) {
    if (!ascii::is_digit(c)) return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // This check runs before the multiply so it cannot wrap. After 1844674407370955161, the digit
    // 5 passes and gives 18446744073709551615, the largest value. The digit 6 fails because
    // (UINT64_MAX - 6) / 10 is 1844674407370955160, which is below the count.
    if (count > (UINT64_MAX - digit) / 10) return std::nullopt;
    count = count * 10 + digit;
  }
  return count;
}

// The float text reader of symbol defaults given as texts.
Result<double> read_float_text(std::string_view raw) {
  // The text is trimmed first, so "  2.5 " reads as 2.5 and "   " fails as an empty text.
  const std::string_view text = uni::trim(raw);
  if (text.empty()) return error_text(text::empty_float);
  const auto x = numtext::parse_double(text);
  if (!x) return error_text(text::invalid_float);
  return *x;
}

Result<expr::ExprNode> node_member(const json::Value& object, std::string_view name) {
  return expr::node_from_json(member(object, name));
}

// ---------------------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------------------

Result<Kind> read_kind(const std::string& name, const json::Value& entry) {
  Kind kind;
  kind.name = name;
  // Exponents beyond units::dimension_count are ignored. Missing ones keep the zero that Kind's
  // dim{} gives them.
  const std::vector<std::string> dim = string_list(entry, "dim");
  for (std::size_t k = 0; k < dim.size() && k < units::dimension_count; ++k) {
    const auto exponent = units::parse_exponent(dim[k]);
    // The first unreadable exponent ends the whole load with the kind's name in the message.
    if (!exponent) return error_text(msg::fill(text::bad_dimension, name));
    kind.dim[k] = *exponent;
  }
  kind.unit = string_field(entry, "unit");
  kind.difference = flag_field(entry, "difference");
  return kind;
}

// ---------------------------------------------------------------------------------------
// Relations
// ---------------------------------------------------------------------------------------

Result<SymbolDefault> read_symbol_default(const json::Value& entry, const json::Value& relation) {
  SymbolDefault out;
  const json::Value& value = member(entry, "value");
  if (value.is_number()) {
    // A JSON number that to_double cannot give reads as 0.0; no error is raised.
    out.value = value.to_double().value_or(0.0);
  } else if (value.is_string()) {
    out.value = TRY(read_float_text(value.as_string()));
  } else {
    // The relation is passed down only so that this message can name its key.
    return error_text(msg::fill(text::bad_default, string_field(relation, "key")));
  }
  out.unit = string_field(entry, "unit");
  if (const json::Value& assumption = member(entry, "assumption"); assumption.is_string())
    out.assumption = assumption.as_string();
  out.unless = string_list(entry, "unless");
  return out;
}

Result<RelationSymbol> read_relation_symbol(const std::string& name, const json::Value& entry,
                                            const json::Value& relation) {
  RelationSymbol symbol;
  if (const json::Value& given = member(entry, "default"); given.is_object())
    symbol.default_value = TRY(read_symbol_default(given, relation));
  symbol.role = string_field(entry, "role");
  if (symbol.role.empty()) symbol.role = "plain";
  symbol.sign = string_field(entry, "sign");
  if (symbol.sign.empty()) symbol.sign = "any";
  static constexpr Named<SignRule> sign_rules[] = {{"nonnegative", SignRule::Nonnegative},
                                                   {"positive", SignRule::Positive}};
  // The default "any", and every other text outside the table, gives SignRule::None.
  symbol.sign_rule = value_named(sign_rules, symbol.sign, SignRule::None);
  symbol.name = name;
  symbol.kind = string_field(entry, "kind");
  symbol.desc = string_field(entry, "desc");
  return symbol;
}

Result<RelationForm> read_relation_form(const json::Value& entry) {
  RelationForm form;
  // alt and variants are optional, unlike form, terms and bounded_terms. The last two fail with
  // "expected a list" when absent, because expr_list accepts only arrays.
  if (const json::Value& alt = member(entry, "alt"); alt.is_object()) form.alt = TRY(expr::node_from_json(alt));
  if (const json::Value& variants = member(entry, "variants"); variants.is_array())
    form.variants = TRY(expr::node_list(variants));
  form.form = TRY(node_member(entry, "form"));
  form.terms = TRY(expr_list(member(entry, "terms")));
  form.bounded_terms = TRY(expr_list(member(entry, "bounded_terms")));
  return form;
}

Result<Relation> read_relation(const json::Value& entry) {
  Relation relation;
  const json::Value& symbols = member(entry, "symbols");
  if (!symbols.is_object()) return error_text(text::no_symbols);
  // The symbols are read in the order that "order" gives. A symbol that is described but not named
  // in "order" is left out of relation.symbols.
  for (const std::string& name : string_list(entry, "order")) {
    const json::Value* symbol = symbols.find(name);
    // The data is defective when "order" names a symbol that is not described.
    if (symbol == nullptr) return error_text(msg::fill(text::unknown_symbol, name));
    relation.symbols.push_back(TRY(read_relation_symbol(name, *symbol, entry)));
  }
  const json::Value& forms = member(entry, "forms");
  if (!forms.is_object()) return error_text(text::no_forms);
  // Each target symbol's forms must be an array. insert_or_assign means that if a target name
  // occurs twice, the later list replaces the earlier one.
  for (const json::Member& target : forms.as_object()) {
    if (!target.value.is_array()) return error_text(text::bad_forms);
    std::vector<RelationForm> list;
    for (const json::Value& form : target.value.as_array()) list.push_back(TRY(read_relation_form(form)));
    relation.forms.insert_or_assign(target.name, std::move(list));
  }
  relation.key = string_field(entry, "key");
  relation.name = string_field(entry, "name");
  relation.equation = string_field(entry, "equation");
  relation.lhs = string_field(entry, "lhs");
  relation.assumptions = string_list(entry, "assumptions");
  relation.requires_ = string_list(entry, "requires");
  relation.excludes = string_list(entry, "excludes");
  relation.dimensions_consistent = flag_field(entry, "dimensions_consistent");
  // Both residual lists are required arrays, so a relation without them fails the load.
  relation.residual_terms = TRY(expr_list(member(entry, "residual_terms")));
  relation.residual_bounded = TRY(expr_list(member(entry, "residual_bounded")));
  relation.family = string_field(entry, "family");
  relation.examples = string_list(entry, "examples");
  return relation;
}

// ---------------------------------------------------------------------------------------
// Procedures
// ---------------------------------------------------------------------------------------

ProcInput read_input(const json::Value& entry) {
  ProcInput input;
  input.symbol = string_field(entry, "symbol");
  input.kind = string_field(entry, "kind");
  // The kind class is derived here once, so later readers never re-match the kind text.
  input.kind_class = kind_class_of(input.kind);
  input.meaning = string_field(entry, "meaning");
  // Only the JSON boolean false makes an input optional.
  const json::Value& required = member(entry, "required");
  // Examples: an absent member or null keeps the input required, false makes it optional, and the
  // string "false" still reads as required.
  input.required = !required.is_bool() || required.as_bool();
  input.type_text = string_field(entry, "type");
  // The written text is kept next to the parsed type. An absent type gives "" and
  // InputType::Quantity; an unrecognised text gives Unknown.
  input.type = input_type_of(input.type_text);
  input.choices = string_list(entry, "choices");
  input.min = bound_field(entry, "min");
  input.max = bound_field(entry, "max");
  input.min_length = count_field(entry, "min_length");
  input.max_length = count_field(entry, "max_length");
  return input;
}

Result<ProcOutput> read_output(const json::Value& entry) {
  ProcOutput output;
  // An absent or null expr leaves the output without a formula. Any other value must parse, or the
  // load fails.
  if (const json::Value& formula = member(entry, "expr"); !formula.is_null()) output.expr = TRY(expr::node_from_json(formula));
  output.symbol = string_field(entry, "symbol");
  output.kind = string_field(entry, "kind");
  output.meaning = string_field(entry, "meaning");
  return output;
}

Result<ProcCondition> read_condition(const json::Value& entry) {
  ProcCondition condition;
  condition.text = string_field(entry, "text");
  condition.diff = TRY(node_member(entry, "diff"));
  // An operator text outside the table, such as "==", reads as Comparison::Never, so the condition
  // never holds.
  condition.op = comparison_of(string_field(entry, "op"));
  return condition;
}

Result<ProcEquation> read_equation(const json::Value& entry) {
  ProcEquation equation;
  equation.lhs = TRY(node_member(entry, "lhs"));
  equation.rhs = TRY(node_member(entry, "rhs"));
  return equation;
}

// The elements of an array member read one by one; an absent or non-array member is empty.
template <class Reader>
auto read_each(const json::Value& object, std::string_view name, Reader reader)
    -> Result<std::vector<typename decltype(reader(null_value))::value_type>> {
  std::vector<typename decltype(reader(null_value))::value_type> out;
  const json::Value& list = member(object, name);
  if (!list.is_array()) return out;
  // The first element that fails ends the read and passes its error up.
  for (const json::Value& entry : list.as_array()) out.push_back(TRY(reader(entry)));
  return out;
}

Result<Procedure> read_procedure(const json::Value& entry) {
  Procedure procedure;
  if (const json::Value& inputs = member(entry, "inputs"); inputs.is_array())
    for (const json::Value& input : inputs.as_array()) procedure.inputs.push_back(read_input(input));
  procedure.outputs = TRY(read_each(entry, "outputs", read_output));
  procedure.conditions = TRY(read_each(entry, "conditions", read_condition));
  procedure.equations = TRY(read_each(entry, "equations", read_equation));
  procedure.key = string_field(entry, "key");
  procedure.name = string_field(entry, "name");
  procedure.method = string_field(entry, "method");
  procedure.primary = string_field(entry, "primary");
  procedure.assumptions = string_list(entry, "assumptions");
  procedure.structured_example = string_field(entry, "structured_example");
  procedure.native = flag_field(entry, "native");
  procedure.topic = string_field(entry, "topic");
  procedure.keywords = string_list(entry, "keywords");
  procedure.templates = string_list(entry, "templates");
  procedure.questions = string_list(entry, "questions");
  return procedure;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Declared types, kind classes and comparison operators
// ---------------------------------------------------------------------------------------

InputType input_type_of(std::string_view written) {
  static constexpr Named<InputType> types[] = {
      {"", InputType::Quantity},       {"number", InputType::Quantity}, {"text", InputType::Text},
      {"boolean", InputType::Boolean}, {"choice", InputType::Choice},   {"integer", InputType::Integer},
      {"vector", InputType::Vector},   {"matrix", InputType::Matrix},   {"edges", InputType::Edges},
  };
  // Mapping "" to Quantity is what makes an input with no "type" member a quantity.
  return value_named(types, written, InputType::Unknown);
}

KindClass kind_class_of(std::string_view kind) {
  static constexpr Named<KindClass> classes[] = {
      {"number", KindClass::PlainNumber},
      {"integer", KindClass::WholeNumber},
  };
  // Every other name, "" included, counts as a named kind, whether or not pack.kinds holds it.
  return value_named(classes, kind, KindClass::Named);
}

Comparison comparison_of(std::string_view written) {
  static constexpr Named<Comparison> operators[] = {
      {">", Comparison::Greater},     {"<", Comparison::Less},          {">=", Comparison::GreaterEqual},
      {"<=", Comparison::LessEqual}, {"!=", Comparison::NotEqual},
  };
  return value_named(operators, written, Comparison::Never);
}

// ---------------------------------------------------------------------------------------
// Member readers and the loader
// ---------------------------------------------------------------------------------------

std::string string_field(const json::Value& object, std::string_view name) {
  const json::Value& value = member(object, name);
  return value.is_string() ? value.as_string() : std::string();
}

std::vector<std::string> string_list(const json::Value& object, std::string_view name) {
  std::vector<std::string> out;
  const json::Value& value = member(object, name);
  if (!value.is_array()) return out;
  for (const json::Value& item : value.as_array())
    if (item.is_string()) out.push_back(item.as_string());
  return out;
}

Result<std::vector<expr::ExprNode>> expr_list(const json::Value& value) {
  // Unlike string_list, a missing or non-array member is an error here rather than an empty list.
  if (!value.is_array()) return error_text(text::expected_list);
  return expr::node_list(value);
}

Result<Pack> load_pack_from_text(std::string_view text) {
  // The steps below run in a fixed order, and TRY returns the first failure. A relation error is
  // therefore reported only when every kind has been read.
  const json::Value root = TRY(json::parse(text));
  Pack pack;

  const json::Value& kinds = member(root, "kinds");
  if (!kinds.is_object()) return error_text(text::no_kinds);
  for (const json::Member& entry : kinds.as_object())
    pack.kinds.insert_or_assign(entry.name, TRY(read_kind(entry.name, entry.value)));

  const json::Value& relations = member(root, "relations");
  if (!relations.is_array()) return error_text(text::no_relations);
  for (const json::Value& entry : relations.as_array()) pack.relations.push_back(TRY(read_relation(entry)));

  // Procedures are optional: if the member is absent or not an array, the list stays empty without
  // an error.
  if (const json::Value& procedures = member(root, "procedures"); procedures.is_array())
    for (const json::Value& entry : procedures.as_array()) pack.procedures.push_back(TRY(read_procedure(entry)));

  if (const json::Value& labels = member(root, "labels"); labels.is_object()) {
    for (const json::Member& entry : labels.as_object()) {
      // A label that is not a two-element array is skipped silently. In a valid pair, a non-text
      // half becomes an empty text instead of failing.
      if (!entry.value.is_array() || entry.value.as_array().size() != 2) continue;
      const json::Array& pair = entry.value.as_array();
      pack.labels.insert_or_assign(entry.name,
                                   Label{pair[0].is_string() ? pair[0].as_string() : std::string(),
                                         pair[1].is_string() ? pair[1].as_string() : std::string()});
    }
  }

  pack.model = string_field(root, "model");
  pack.distribution = string_field(root, "distribution");
  pack.version = string_field(root, "version");
  // The terms are copied as written and are JSON null when absent. The dispatcher and key index
  // stay empty until first use.
  pack.terms = member(root, "terms");
  if (const json::Value& forms = member(root, "forms"); forms.is_array()) pack.forms = forms.as_array();
  return pack;
}

// load_pack adds nothing to load_pack_from_text; the text is passed through unchanged.
Result<Pack> load_pack(std::string_view embedded_model_text) { return load_pack_from_text(embedded_model_text); }

// ---------------------------------------------------------------------------------------
// The key index and the look-ups by key
// ---------------------------------------------------------------------------------------

namespace {

template <class Record>
void index_keys(const std::vector<Record>& records, KeyPositions::Map& positions) {
  // One slot is reserved per record. With repeated keys the map ends up smaller than
  // records.size().
  positions.reserve(records.size());
  // emplace leaves a key already placed where it is: the first record of a key wins.
  for (std::size_t position = 0; position < records.size(); ++position)
    positions.emplace(records[position].key, position);
}

template <class Record>
const Record* record_with_key(const std::vector<Record>& records, const KeyPositions::Map& positions,
                              std::string_view key) {
  // The positions must have been built from this same vector. The pointer returned stays valid
  // only while the vector is left unchanged.
  const auto found = positions.find(key);
  return found == positions.end() ? nullptr : &records[found->second];
}

}  // namespace

KeyIndex& KeyIndex::operator=(const KeyIndex& other) noexcept {
  // A copy does not take the other index's positions, which point into the other pack's records.
  // This side forgets its own, so its next look-up rebuilds against its own records.
  // Self-assignment keeps the index.
  if (this != &other) forget();
  return *this;
}

KeyIndex& KeyIndex::operator=(KeyIndex&& other) noexcept {
  if (this == &other) return *this;
  forget();
  // The source forgets as well, because its records may have been moved out. Its old positions
  // could then point past the end of its vectors.
  other.forget();
  return *this;
}

void KeyIndex::forget() noexcept {
  positions_.procedures.clear();
  positions_.relations.clear();
  // After this store, the next call to of() rebuilds the positions from whatever records it is
  // given.
  built_.store(false, std::memory_order_relaxed);
}

const KeyPositions& KeyIndex::of(const std::vector<Procedure>& procedures, const std::vector<Relation>& relations) const {
  // The acquire load pairs with the release store in build. A thread that sees true also sees the
  // filled maps, so it may read them without the lock.
  if (!built_.load(std::memory_order_acquire)) build(procedures, relations);
  return positions_;
}

void KeyIndex::build(const std::vector<Procedure>& procedures, const std::vector<Relation>& relations) const {
  std::lock_guard<std::mutex> lock(build_mutex_);
  // The flag is checked again under the lock. When several threads miss at once, only the first
  // fills the maps, and the others return once it is done.
  if (built_.load(std::memory_order_relaxed)) return;
  index_keys(procedures, positions_.procedures);
  index_keys(relations, positions_.relations);
  // The flag is set only after both maps are complete, so no reader ever sees a partly built
  // index.
  built_.store(true, std::memory_order_release);
}

const Procedure* Pack::find_procedure(std::string_view key) const {
  // The first call builds both indexes. For example, if two procedures share the key "k", this
  // returns the one at position 0.
  return record_with_key(procedures, key_index.of(procedures, relations).procedures, key);
}

const Relation* Pack::find_relation(std::string_view key) const {
  // Relations share the same build as procedures, so a look-up of either kind indexes both.
  return record_with_key(relations, key_index.of(procedures, relations).relations, key);
}

}  // namespace pack
