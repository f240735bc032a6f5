/*
 * Tests loading a pack from JSON text into a pack::Pack and looking records up in it by key. A
 * pack holds kinds, labels, terms, forms, relations and procedures. pack::load_pack_from_text
 * parses the text and fills these fields, returning either the Pack or an error text. The cases
 * show that an invalid shape or value in a relation, kind or expression fails the load, while many
 * other bad values are dropped or given defaults. find_procedure and find_relation search the
 * procedure and relation records apart, and the last tests check that the look-ups hold after a
 * copy, a move or an assignment and when called from several threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zelq/model/pack.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// On a load failure this records a test failure with the error text and returns an empty Pack, so
// the calling test goes on with empty fields instead of crashing.
pack::Pack loaded(std::string_view text) {
  auto result = pack::load_pack_from_text(text);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().text);
  return result.ok() ? std::move(result).value() : pack::Pack();
}

TEST(PackLoad, SmallestPackIsEmpty) {
  const pack::Pack p = loaded(R"({"kinds": {}, "relations": []})");
  EXPECT_EQ(p.model, "");
  EXPECT_EQ(p.distribution, "");
  EXPECT_EQ(p.version, "");
  EXPECT_TRUE(p.terms.is_null());
  EXPECT_TRUE(p.forms.empty());
  EXPECT_TRUE(p.procedures.empty());
  EXPECT_TRUE(p.relations.empty());
  EXPECT_TRUE(p.kinds.empty());
  EXPECT_TRUE(p.labels.empty());
  EXPECT_FALSE(p.dispatch);
}

// A relation whose symbol, forms and residual members can be replaced one at a time.
std::string relation_pack_text(std::string_view relation) {
  // Wraps one relation object in the smallest valid pack, an empty "kinds" object plus a
  // "relations" list.
  return std::string(R"({"kinds": {}, "relations": [)") + std::string(relation) + "]}";
}

TEST(PackLoad, FailureTexts) {
  // A complete forms entry and empty residual lists. with() puts these in whenever a case leaves
  // that part empty, so each case changes only the part it tests.
  const std::string good_forms = R"("forms": {"x": [{"form": {"s": "y"}, "terms": [], "bounded_terms": []}]})";
  const std::string residuals = R"("residual_terms": [], "residual_bounded": [])";
  // Builds relation "r1" with order ["x"]. Because "x" is the only symbol in order, a symbols
  // object without "x" fails with "unknown symbol x".
  auto with = [&](std::string_view symbols, std::string_view forms = "", std::string_view rest = "") {
    return relation_pack_text(std::string(R"({"key": "r1", "order": ["x"], "symbols": )") + std::string(symbols) +
                              ", " + std::string(forms.empty() ? good_forms : forms) + ", " +
                              std::string(rest.empty() ? residuals : rest) + "}");
  };
  struct Case {
    std::string text;
    std::string error;
  };
  // A default "value" must be a number or a float string: "abc" and whitespace-only strings give
  // the float parser's own texts. A default without a value gives "bad default", prefixed with the
  // relation key and a colon, or with just ": " when the relation has no key. Expression errors
  // inside forms, residuals and procedures surface unchanged.
  const Case cases[] = {
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"kinds": {}, "relations": []} [])", "trailing characters at line 1 column 32"},
      {R"({"relations": []})", "no kinds"},
      {R"({"kinds": [], "relations": []})", "no kinds"},
      {R"({"kinds": {}})", "no relations"},
      {R"({"kinds": {"speed": {"dim": ["1", "x"]}}})", "bad dimension of speed"},
      {R"({"kinds": {}, "relations": [5]})", "no symbols"},
      {with("{}"), "unknown symbol x"},
      {with(R"({"x": {"default": {"value": "abc"}}})"), "invalid float literal"},
      {with(R"({"x": {"default": {"value": "  "}}})"), "cannot parse float from empty string"},
      {with(R"({"x": {"default": {"value": true}}})"), "r1: bad default"},
      {with(R"({"x": {"default": {"unit": "V"}}})"), "r1: bad default"},
      {relation_pack_text(R"({"order": ["x"], "symbols": {"x": {"default": {}}}})"), ": bad default"},
      {with(R"({"x": {}})", R"("forms": [])"), "no forms"},
      {with(R"({"x": {}})", R"("forms": {"main": {}})"), "bad forms"},
      {with(R"({"x": {}})", R"("forms": {"main": [{"form": {"s": "y"}, "bounded_terms": []}]})"), "expected a list"},
      {with(R"({"x": {}})", R"("forms": {"main": [{"terms": [], "bounded_terms": []}]})"),
       "an expression node must be an object"},
      {with(R"({"x": {}})", R"("forms": {"main": [{"form": {"s": "y"}, "variants": [{}], "terms": []}]})"),
       "unknown expression node"},
      {with(R"({"x": {}})", "", R"("residual_terms": [])"), "expected a list"},
      {with(R"({"x": {}})", "", R"("residual_terms": [{"k": "tau"}], "residual_bounded": [])"), "unknown constant tau"},
      {R"({"kinds": {}, "relations": [], "procedures": [{"outputs": [{"expr": 5}]}]})",
       "an expression node must be an object"},
      {R"({"kinds": {}, "relations": [], "procedures": [{"conditions": [{"text": "x > 0", "op": ">"}]}]})",
       "an expression node must be an object"},
      {R"({"kinds": {}, "relations": [], "procedures": [{"equations": [{"lhs": {"s": "a"}, "rhs": {"n": "1"}}]}]})",
       "bad number"},
      // Kinds are read before relations, so their failure comes first.
      {R"({"kinds": {"k": {"dim": ["q"]}}})", "bad dimension of k"},
  };
  // Only the error text is compared, so the case list fixes the exact wording callers see.
  for (const Case& c : cases) {
    auto result = pack::load_pack_from_text(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error().text, c.error) << c.text;
  }
}

TEST(PackLoad, KindsTakeDimensionTextsInOrder) {
  // "three" appears twice, so five distinct kinds are expected. The cases show how each value is
  // read. A dimension entry that is not a string is skipped and the later entries move up. Decimal
  // texts such as "0.5" become exact fractions. Only the JSON boolean true marks a kind as a
  // difference.
  const pack::Pack p = loaded(R"({"relations": [], "kinds": {
      "three": {"dim": ["1", "2", "-3"], "unit": "x"},
      "nine": {"dim": ["0", "0", "0", "0", "0", "0", "0", "1", "7"]},
      "half": {"dim": ["1/2"], "difference": "yes"},
      "dropped": {"dim": ["1", 5, "2"]},
      "delta": {"unit": "K", "dim": ["0", "0", "0", "0", "1"], "difference": true},
      "three": {"dim": ["0.5"], "unit": "again"}}})");
  using F = units::Fraction;
  EXPECT_EQ(p.kinds.size(), 5u);
  const pack::Kind& three = p.kinds.at("three");
  EXPECT_EQ(three.unit, "again");  // a kind named twice keeps the later one
  EXPECT_EQ(three.dim[0], (F{1, 2}));
  EXPECT_EQ(p.kinds.at("nine").dim[7], (F{1, 1}));
  EXPECT_EQ(p.kinds.at("half").dim[0], (F{1, 2}));
  // The string "yes" does not count as true.
  EXPECT_FALSE(p.kinds.at("half").difference);
  // The 5 in ["1", 5, "2"] was skipped, so "2" lands at index 1 and the exponent left unset at
  // index 2 is 0/1.
  EXPECT_EQ(p.kinds.at("dropped").dim[0], (F{1, 1}));
  EXPECT_EQ(p.kinds.at("dropped").dim[1], (F{2, 1}));
  EXPECT_EQ(p.kinds.at("dropped").dim[2], (F{0, 1}));
  EXPECT_TRUE(p.kinds.at("delta").difference);
  EXPECT_EQ(p.kinds.at("delta").name, "delta");
}

TEST(PackLoad, ProcedureRecordsTakeTheirDefaults) {
  // The cases show how each field is read. List entries that are not strings are dropped.
  // "required" becomes false only for the JSON boolean false. A bound is kept only when it is a
  // finite JSON number. A length limit is kept only when it is a whole number that fits. An entry
  // that is not an object still becomes a record with default fields.
  const pack::Pack p = loaded(R"json({"kinds": {}, "relations": [], "procedures": [{
      "key": "k1", "name": "N", "method": "m", "primary": "y", "native": true, "topic": "a / b",
      "assumptions": ["one", 2, "two"], "structured_example": "solve('k1')", "keywords": [],
      "templates": ["t"], "questions": ["q1", "q2"],
      "inputs": [
        {"symbol": "a", "kind": "length", "meaning": "side", "min": 1, "max": 2.50},
        {"symbol": "b", "required": "no", "min": "1", "max": 1e400, "min_length": 2.0, "max_length": 3},
        {"symbol": "c", "required": false, "type": "choice", "choices": ["x", null, "y"], "min": 1e20,
         "max": -0, "max_length": 18446744073709551616},
        5],
      "outputs": [{"symbol": "y", "kind": "length", "expr": null}, {"symbol": "z", "expr": {"s": "a"}}]},
      {"inputs": {}, "outputs": 3}]})json");
  ASSERT_EQ(p.procedures.size(), 2u);
  const pack::Procedure& proc = p.procedures[0];
  EXPECT_EQ(proc.key, "k1");
  EXPECT_TRUE(proc.native);
  EXPECT_EQ(proc.assumptions, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(proc.questions.size(), 2u);
  // The bare 5 in "inputs" still counts as an input, which is why four are expected and not three.
  ASSERT_EQ(proc.inputs.size(), 4u);
  const pack::ProcInput& a = proc.inputs[0];
  EXPECT_TRUE(a.required);
  // A Bound holds the value and the text written from it, so 2.50 keeps the value 2.5 and the text
  // "2.5".
  EXPECT_EQ(a.min, (pack::Bound{1.0, "1"}));
  EXPECT_EQ(a.max, (pack::Bound{2.5, "2.5"}));
  const pack::ProcInput& b = proc.inputs[1];
  // The string "no" leaves "required" at its default of true. The string "1" and the overflowing
  // 1e400 give no bounds, and min_length 2.0 is dropped while max_length 3 is kept.
  EXPECT_TRUE(b.required);
  EXPECT_FALSE(b.min.has_value());
  EXPECT_FALSE(b.max.has_value());
  EXPECT_FALSE(b.min_length.has_value());
  EXPECT_EQ(b.max_length, 3u);
  const pack::ProcInput& c = proc.inputs[2];
  EXPECT_FALSE(c.required);
  EXPECT_EQ(c.choices, (std::vector<std::string>{"x", "y"}));
  // The bound text is written from the double, so 1e20 reads "1e+20" and -0 reads "0". The length
  // 2^64 is too large to keep.
  EXPECT_EQ(c.min, (pack::Bound{1e20, "1e+20"}));
  EXPECT_EQ(c.max, (pack::Bound{0.0, "0"}));
  EXPECT_FALSE(c.max_length.has_value());
  // The non-object input entry has an empty symbol and the default "required" of true.
  EXPECT_EQ(proc.inputs[3].symbol, "");
  EXPECT_TRUE(proc.inputs[3].required);
  ASSERT_EQ(proc.outputs.size(), 2u);
  // An "expr" of null leaves the output with no expression, while an object is parsed as an
  // expression node.
  EXPECT_FALSE(proc.outputs[0].expr.has_value());
  ASSERT_TRUE(proc.outputs[1].expr.has_value());
  EXPECT_EQ(std::get<expr::Symbol>(proc.outputs[1].expr->form).name, "a");
  EXPECT_TRUE(p.procedures[1].inputs.empty());
  EXPECT_TRUE(p.procedures[1].outputs.empty());
  EXPECT_FALSE(p.procedures[1].native);
}

// Declared types, kind classes and operators are read once at load; the written type and
// kind stay for messages.
TEST(PackLoad, InputTypesKindsAndOperatorsAreReadIntoTheirEnums) {
  // A missing "type" gives Quantity with empty text. Type and kind matching is case-sensitive:
  // "Integer" is an Unknown type and "Number" a Named kind. Only "number" and "integer" map to the
  // plain and whole-number kind classes.
  const pack::Pack p = loaded(R"({"kinds": {}, "relations": [], "procedures": [{
      "inputs": [{"symbol": "a"}, {"type": "number", "kind": "number"}, {"type": "choice", "kind": "integer"},
                 {"type": "edges", "kind": "Number"}, {"type": "Integer", "kind": "voltage"}],
      "conditions": [{"diff": {"n": 1}, "op": ">="}, {"diff": {"n": 1}, "op": "!="},
                     {"diff": {"n": 1}, "op": "=="}, {"diff": {"n": 1}}]}]})");
  using pack::InputType;
  using pack::KindClass;
  // Each row gives the expected enum, the type text kept for messages, and the kind class for the
  // input at the same index.
  const struct {
    InputType type;
    const char* text;
    KindClass kind_class;
  } inputs[] = {{InputType::Quantity, "", KindClass::Named},
                {InputType::Quantity, "number", KindClass::PlainNumber},
                {InputType::Choice, "choice", KindClass::WholeNumber},
                {InputType::Edges, "edges", KindClass::Named},
                {InputType::Unknown, "Integer", KindClass::Named}};
  ASSERT_EQ(p.procedures.size(), 1u);
  const pack::Procedure& proc = p.procedures[0];
  ASSERT_EQ(proc.inputs.size(), std::size(inputs));
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    EXPECT_EQ(proc.inputs[i].type, inputs[i].type) << inputs[i].text;
    EXPECT_EQ(proc.inputs[i].type_text, inputs[i].text);
    EXPECT_EQ(proc.inputs[i].kind_class, inputs[i].kind_class) << proc.inputs[i].kind;
  }
  using pack::Comparison;
  // Both an unrecognised op ("==") and a missing op become Never, so such a condition never holds.
  const Comparison ops[] = {Comparison::GreaterEqual, Comparison::NotEqual, Comparison::Never, Comparison::Never};
  ASSERT_EQ(proc.conditions.size(), std::size(ops));
  for (std::size_t i = 0; i < std::size(ops); ++i) EXPECT_EQ(proc.conditions[i].op, ops[i]) << i;
}

TEST(PackLoad, RelationsLabelsTermsAndForms) {
  // Labels need a list of exactly two strings. "x" has one entry, "z" is not a list, and the
  // duplicate "y" keeps its later, valid value, so two labels remain. "terms" and "forms" are kept
  // as raw JSON, and symbols are taken in the relation's "order", so "unused" is left out.
  const pack::Pack p = loaded(R"({"model": "m", "distribution": "d", "version": "1.0.0", "kinds": {},
      "labels": {"x": ["speed"], "y": ["speed", 3], "peak voltage": ["voltage", "peak"], "z": "no",
                 "y": ["speed", "final"]},
      "terms": {"sign": ["slows down by"]}, "forms": [{"q": "what?", "outcome": "NEEDS_INPUT"}],
      "relations": [{"key": "ohm", "order": ["V", "R"], "dimensions_consistent": true, "requires": ["a", 1],
        "symbols": {"R": {"kind": "resistance", "role": "", "default": {"value": " 2.5 ", "unit": "ohm",
                          "assumption": "typical", "unless": ["hot"]}},
                    "V": {"kind": "voltage", "sign": "positive", "default": {"value": 3}},
                    "unused": {}},
        "forms": {"V": [{"alt": {"s": "q"}, "variants": [{"n": 1}], "form": {"*": [{"s": "I"}, {"s": "R"}]},
                         "terms": [], "bounded_terms": [{"s": "V"}]}], "R": []},
        "residual_terms": [{"s": "V"}], "residual_bounded": []}]})");
  EXPECT_EQ(p.model, "m");
  EXPECT_EQ(p.distribution, "d");
  EXPECT_EQ(p.version, "1.0.0");
  // Two labels remain: the later "y" and "peak voltage".
  EXPECT_EQ(p.labels.size(), 2u);
  EXPECT_EQ(p.labels.at("y"), (pack::Label{"speed", "final"}));
  EXPECT_EQ(p.labels.at("peak voltage"), (pack::Label{"voltage", "peak"}));
  EXPECT_EQ(json::write(p.terms), R"({"sign":["slows down by"]})");
  ASSERT_EQ(p.forms.size(), 1u);
  EXPECT_EQ(p.forms[0].find("outcome")->as_string(), "NEEDS_INPUT");

  ASSERT_EQ(p.relations.size(), 1u);
  const pack::Relation& r = p.relations[0];
  EXPECT_EQ(r.key, "ohm");
  EXPECT_TRUE(r.dimensions_consistent);
  // The 1 in "requires" is not a string and is skipped.
  EXPECT_EQ(r.requires_, (std::vector<std::string>{"a"}));
  // Symbols follow "order", with V before R, and a symbol that order does not name is not kept.
  ASSERT_EQ(r.symbols.size(), 2u);
  EXPECT_EQ(r.symbols[0].name, "V");
  // An empty role reads as "plain", and the number default 3 becomes 3.0 with no assumption.
  EXPECT_EQ(r.symbols[0].role, "plain");
  EXPECT_EQ(r.symbols[0].sign, "positive");
  EXPECT_EQ(r.symbols[0].sign_rule, pack::SignRule::Positive);
  EXPECT_EQ(r.symbols[0].default_value->value, 3.0);
  EXPECT_FALSE(r.symbols[0].default_value->assumption.has_value());
  const pack::SymbolDefault& d = *r.symbols[1].default_value;
  // A missing "sign" reads as "any" with no sign rule. The default text " 2.5 " is trimmed before
  // it is parsed.
  EXPECT_EQ(r.symbols[1].sign, "any");
  EXPECT_EQ(r.symbols[1].sign_rule, pack::SignRule::None);
  EXPECT_EQ(d.value, 2.5);
  EXPECT_EQ(d.unit, "ohm");
  EXPECT_EQ(d.assumption, std::optional<std::string>("typical"));
  EXPECT_EQ(d.unless, (std::vector<std::string>{"hot"}));
  ASSERT_EQ(r.forms.at("V").size(), 1u);
  const pack::RelationForm& f = r.forms.at("V")[0];
  EXPECT_TRUE(f.alt.has_value());
  EXPECT_EQ(f.variants.size(), 1u);
  EXPECT_EQ(std::get<expr::Product>(f.form.form).factors.size(), 2u);
  EXPECT_EQ(f.bounded_terms.size(), 1u);
  EXPECT_TRUE(r.forms.at("R").empty());
  EXPECT_EQ(r.residual_terms.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Look-ups by key

TEST(PackKeys, LookUpIsExactFirstAndKeepsProceduresApartFromRelations) {
  // "adc" names both a relation and two procedures, and "heat" names only a relation, so this
  // shows the two look-ups search separately.
  const pack::Pack p = loaded(R"({"kinds": {}, "relations": [
      {"key": "heat", "symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": []},
      {"key": "adc", "name": "relation", "symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": []}],
      "procedures": [{"key": "adc", "name": "first"}, {"key": "adc", "name": "second"}, {"key": "dac"}]})");
  ASSERT_EQ(p.procedures.size(), 3u);
  ASSERT_EQ(p.relations.size(), 2u);
  // With two procedures keyed "adc", the first in file order is found.
  EXPECT_EQ(p.find_procedure("adc"), &p.procedures[0]);
  EXPECT_EQ(p.find_procedure("dac"), &p.procedures[2]);
  EXPECT_EQ(p.find_relation("adc"), &p.relations[1]);
  EXPECT_EQ(p.find_relation("heat"), &p.relations[0]);
  // Keys must match exactly, with no case folding, prefix matching or trimming. A key found only
  // among relations is not found as a procedure.
  for (std::string_view absent : {"ADC", "ad", "adc ", "", "heat"}) EXPECT_EQ(p.find_procedure(absent), nullptr) << absent;
  EXPECT_EQ(p.find_relation("dac"), nullptr);
}

// Builds a pack by hand without loading it; relation i has the key "relation " plus procedure i's
// key.
pack::Pack hand_made(std::vector<std::string> keys) {
  pack::Pack out;
  for (std::string& key : keys) {
    out.procedures.emplace_back().key = key;
    out.relations.emplace_back().key = "relation " + key;
  }
  return out;
}

// A pack that was looked up in and is then copied, moved or assigned finds the records
// it holds itself, never those of the pack it came from.
TEST(PackKeys, CopiesMovesAndAssignmentsFindTheirOwnRecords) {
  // This first look-up happens before the copy, so the copies below show their results point into
  // their own records, not into the original's.
  pack::Pack original = hand_made({"a", "b"});
  ASSERT_EQ(original.find_procedure("b"), &original.procedures[1]);

  // Each find here must return an address inside the copy's vectors.
  const pack::Pack copy = original;
  EXPECT_EQ(copy.find_procedure("b"), &copy.procedures[1]);
  EXPECT_EQ(copy.find_relation("relation a"), &copy.relations[0]);

  // After the move, the moved-from pack finds nothing.
  pack::Pack moved = std::move(original);
  EXPECT_EQ(moved.find_procedure("a"), &moved.procedures[0]);
  // The records went with the move, and so did the index of them.
  EXPECT_EQ(original.find_procedure("a"), nullptr);

  // Assigning a pack built fresh replaces the old records, so "b" is no longer found and "a" now
  // sits at index 1.
  moved = hand_made({"c", "a"});
  EXPECT_EQ(moved.find_procedure("a"), &moved.procedures[1]);
  EXPECT_EQ(moved.find_procedure("b"), nullptr);
  moved = copy;
  EXPECT_EQ(moved.find_procedure("b"), &moved.procedures[1]);
  EXPECT_EQ(moved.find_relation("relation c"), nullptr);
}

// Every thread may make the first look-up of a pack; each finds its record.
TEST(PackKeys, FirstLookUpsFromManyThreadsAgree) {
  // 200 keys over 4 threads. Each thread starts 50 keys further on, so the threads reach the same
  // keys at different times while all of them may be the first to look up in the pack.
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back("k" + std::to_string(i));
  const pack::Pack p = hand_made(keys);
  // One counter per thread, so no two threads write the same counter; the counts are read only
  // after every join.
  std::vector<std::size_t> wrong(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&, t] {
      // Wraps around with the modulo, so every thread checks all 200 keys.
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (p.find_procedure(keys[(i + 50 * t) % keys.size()]) != &p.procedures[(i + 50 * t) % keys.size()])
          ++wrong[t];
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<std::size_t>(4, 0));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
