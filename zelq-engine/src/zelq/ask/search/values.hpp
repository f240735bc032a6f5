#pragma once
// Values in question text: the unit written right after a number token ("10 uF", "m/s^2",
// "°C", "%") and the list literals of a question or of a documented value ("[1, 2.5]",
// "(1, 2)", "[+2.5, 3,]"). The documented forms and the question readers read values
// through these two operations; both are pure and answer nothing rather than failing.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/json.hpp"

namespace ask {

// A unit read after a number: its tokens' texts joined without separators, how many tokens
// after the number it takes (1 to 7), and the unit parser's reading of that text.
struct UnitRead {
  std::string text;
  unsigned count = 0;
  units::ParsedUnit parsed;
};

// A unit takes at most this many tokens after its number.
inline constexpr unsigned max_unit_tokens = 7;

// The Other tokens that may stand inside a unit; a token qualifies when its text occurs here.
inline constexpr std::string_view UNIT_SYMBOLS = "/^*()°%-";

// The longest unit text after the number token at `position` that the unit parser reads:
// the first token may follow a blank, every later one must be glued to the one before;
// a Group ends the unit, a Number never opens it, and of the symbols only "%" and "°" may.
// The number token itself is not looked at. Nothing when no text reads as a unit.
std::optional<UnitRead> read_unit_text(std::span<const QuestionToken> tokens, std::size_t position);

// Every array of a list holds at most this many elements.
inline constexpr std::size_t max_list_elements = 2000;

// A list of numbers written in the text: strict JSON first (numbers keep their texts as
// written), else the lenient list syntax (numbers written as the JSON writer writes their
// float). A text wholly enclosed in "(" and ")" reads as if in square brackets. The result
// is always an array of numbers, lists of numbers and lists of such lists, every array at
// most max_list_elements long; nothing otherwise (a plain number is no list).
std::optional<json::Value> parse_value_list(std::string_view text);

// The text enclosed in "[" and "]", for reading a documented list written without brackets.
std::string in_brackets(std::string_view text);

// The lenient list syntax from the "[" at `position`: blanks anywhere between elements, a
// trailing comma, signed numbers, points at either end, exponents, empty lists; `position`
// moves past what was read. Nothing past four levels of brackets, for a list longer than
// max_list_elements, or for anything else that is not such a list.
std::optional<json::Array> parse_list_lenient(std::u32string_view characters, std::size_t& position, int depth);

// A number, or an array (at a level below 2) of at most max_list_elements elements that
// each pass at the next level.
bool is_number_list(const json::Value& value, int level);

}  // namespace ask
