/*
 * Checks the record mapper. A struct declares its JSON shape by overloading json_record on a
 * json::Tag of its type, naming each member as required or defaulted. json::read_as then reads
 * that struct from text written either as an object or as an array, nesting records, vectors,
 * maps, pairs and optionals. The failure cases pin the whole error text, including its line and
 * column.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelq/platform/json.hpp"
#include "zelq/platform/json_records.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Records for the mapper, shaped like the desktop catalogues.
struct Piece {
  std::string text;
  std::uint8_t style = 0;
};
// Piece has one required and one defaulted member, so an array form holding only the text, such as
// ["b"], is enough to read one.
constexpr auto json_record(json::Tag<Piece>) {
  return json::record("Piece", json::required("text", &Piece::text), json::defaulted("style", &Piece::style));
}

struct Card {
  std::string name;
  std::string kind = "procedure";
  std::vector<std::pair<std::string, std::uint8_t>> eq;
  std::optional<json::Value> math;
  std::map<std::string, std::pair<std::string, std::string>> example;
  std::optional<std::string> target;
  std::vector<Piece> pieces;
};
// The order of the members listed here is the order in which an array form is read. Every member
// but name is defaulted, so an object needs only "name".
constexpr auto json_record(json::Tag<Card>) {
  return json::record("Card", json::required("name", &Card::name), json::defaulted("kind", &Card::kind),
                      json::defaulted("eq", &Card::eq), json::defaulted("math", &Card::math),
                      json::defaulted("example", &Card::example), json::defaulted("target", &Card::target),
                      json::defaulted("pieces", &Card::pieces));
}

TEST(JsonRecords, ObjectsReadDeclaredMembersAndSkipOthers) {
  // Unknown members such as "skip" are passed over whatever they hold, and space after the closing
  // brace is accepted. The repeated key "n" inside the map member leaves the later pair.
  // "target":null gives an empty optional, and math keeps its raw JSON value.
  auto card = json::read_as<Card>(
      R"({"skip":{"deep":[1,{"x":null}]},"name":"Q","eq":[["Q",0],["k",2]],"math":["g",[]],)"
      R"("example":{"n":["4",""],"n":["5",""]},"target":null,"pieces":[{"text":"a","style":1},["b"]]} )");
  ASSERT_TRUE(card.ok()) << card.error().text;
  const Card& c = card.value();
  EXPECT_EQ(c.name, "Q");
  EXPECT_EQ(c.kind, "procedure");
  ASSERT_EQ(c.eq.size(), 2u);
  EXPECT_EQ(c.eq[1], (std::pair<std::string, std::uint8_t>{"k", 2}));
  ASSERT_TRUE(c.math.has_value());
  EXPECT_EQ(json::write(*c.math), R"(["g",[]])");
  EXPECT_EQ(c.example.at("n").first, "5");
  EXPECT_FALSE(c.target.has_value());
  ASSERT_EQ(c.pieces.size(), 2u);
  EXPECT_EQ(c.pieces[0].style, 1);
  // The second piece is in array form and shorter than the record, so its style keeps the default
  // 0.
  EXPECT_EQ(c.pieces[1].text, "b");
  EXPECT_EQ(c.pieces[1].style, 0);
}

TEST(JsonRecords, ArraysReadMembersInDeclarationOrder) {
  // Six items fill name through target in declaration order; pieces, left off the end, stays
  // defaulted.
  auto card = json::read_as<Card>(R"(["Q", "formula", [], null, {}, "t"])");
  ASSERT_TRUE(card.ok()) << card.error().text;
  EXPECT_EQ(card.value().kind, "formula");
  EXPECT_EQ(card.value().target, std::optional<std::string>("t"));
  // One array of records may mix the array and object forms.
  auto cards = json::read_as<std::vector<Card>>(R"([["A"],{"name":"B"}])");
  ASSERT_TRUE(cards.ok());
  EXPECT_EQ(cards.value()[1].name, "B");
}

TEST(JsonRecords, FailuresNameTheMemberAndThePlace) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Columns count from 1. A missing field is reported at the closing brace (column 12), and a
  // duplicate at the colon after the repeated name (19). A bad number is reported at its last
  // character, so 256 and 1.5 give 26 and -1 gives 25. An eighth array item is reported at its own
  // column, 29.
  const Case cases[] = {
      {R"({"kind":"x"})", "missing field `name` at line 1 column 12"},
      {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 19"},
      {R"({"name":5})", "invalid type: integer `5`, expected a string at line 1 column 9"},
      {R"({"name":"a","eq":[["x",256]]})", "invalid value: integer `256`, expected u8 at line 1 column 26"},
      {R"({"name":"a","eq":[["x",-1]]})", "invalid value: integer `-1`, expected u8 at line 1 column 25"},
      {R"({"name":"a","eq":[["x",1.5]]})", "invalid type: floating point `1.5`, expected u8 at line 1 column 26"},
      {R"({"name":"a","eq":[["x"]]})", "invalid length 1, expected a tuple of size 2 at line 1 column 23"},
      {R"({"name":"a","eq":[["x",1,2]]})", "trailing characters at line 1 column 26"},
      {R"({"name":"a","eq":{}})", "invalid type: map, expected a sequence at line 1 column 19"},
      {R"({"name":"a","example":{"n":"4"}})", "invalid type: string \"4\", expected a tuple of size 2 at line 1 column 30"},
      {R"({"name":"a","target":true})", "invalid type: boolean `true`, expected a string at line 1 column 25"},
      {R"({"name":"a","pieces":[{}]})", "missing field `text` at line 1 column 24"},
      {R"("x")", "invalid type: string \"x\", expected struct Card at line 1 column 3"},
      {R"([])", "invalid length 0, expected struct Card with 7 elements at line 1 column 2"},
      {R"(["a","k",[],null,{},null,[],7])", "trailing characters at line 1 column 29"},
      {R"({"name":"a"} x)", "trailing characters at line 1 column 14"},
      {R"({"name":"a")", "EOF while parsing an object at line 1 column 11"},
  };
  // Each case must fail, and its whole error text must match.
  for (const Case& c : cases) {
    auto result = json::read_as<Card>(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error().text, c.error) << c.text;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
