#include "zelq/ask/search/values.hpp"

// Sections: units after a number, list literals (strict, lenient, the list check).

#include <cmath>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Units after a number
// ---------------------------------------------------------------------------------------

namespace {

bool is_unit_symbol(std::string_view text) {
  return !text.empty() && UNIT_SYMBOLS.find(text) != std::string_view::npos;
}

// Whether the token may be the `step`-th token of a unit (the first follows the number).
bool continues_unit(const QuestionToken& token, unsigned step) {
  if (step >= 2 && token.space_before) return false;
  switch (token.kind) {
    case TokenKind::Word: return true;
    case TokenKind::Number: return step >= 2;  // the "2" of "m^2", never a unit's start
    case TokenKind::Group: return false;
    case TokenKind::Other:
      if (step == 1) return token.text == "%" || token.text == "°";
      return is_unit_symbol(token.text);
  }
  return false;
}

// A text ending in an operator or an opening parenthesis is never a whole unit.
bool ends_open(std::string_view text) {
  return !text.empty() && std::string_view("(*-/^").find(text.back()) != std::string_view::npos;
}

}  // namespace

std::optional<UnitRead> read_unit_text(std::span<const QuestionToken> tokens, std::size_t position) {
  std::optional<UnitRead> result;
  std::string text;
  for (unsigned step = 1; step <= max_unit_tokens; ++step) {
    if (position >= tokens.size() || tokens.size() - position <= step) break;
    const QuestionToken& token = tokens[position + step];
    if (!continues_unit(token, step)) break;
    text += token.text;
    if (ends_open(text)) continue;
    // The longest text that reads wins, so a later reading replaces an earlier one.
    if (auto parsed = units::parse(text); parsed.ok()) result = UnitRead{text, step, parsed.value()};
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// List literals
// ---------------------------------------------------------------------------------------

namespace {

constexpr int max_lenient_depth = 3;  // four levels of brackets: depths 0 to 3

void skip_white(std::u32string_view characters, std::size_t& position) {
  while (position < characters.size() && uni::is_white_space(characters[position])) ++position;
}

bool is_number_char(char32_t c) {
  return ascii::is_digit(c) || c == U'+' || c == U'-' || c == U'.' || c == U'e' || c == U'E';
}

// The longest run of number characters from `position`, read as a finite decimal float
// and written as the JSON writer writes that float.
std::optional<json::Value> read_lenient_number(std::u32string_view characters, std::size_t& position) {
  std::string run;
  while (position < characters.size() && is_number_char(characters[position]))
    run += static_cast<char>(characters[position++]);
  const std::optional<double> x = numtext::parse_double(run);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return json::Value::number(*x);
}

// The whole text in the lenient syntax, or nothing when anything follows the list.
std::optional<json::Value> read_lenient_whole(std::string_view text) {
  const std::u32string characters = uni::decode_valid(text);
  std::size_t position = 0;
  std::optional<json::Array> list = parse_list_lenient(characters, position, 0);
  if (!list || position != characters.size()) return std::nullopt;
  return json::Value(std::move(*list));
}

}  // namespace

std::optional<json::Array> parse_list_lenient(std::u32string_view characters, std::size_t& position, int depth) {
  if (depth > max_lenient_depth || position >= characters.size() || characters[position] != U'[') return std::nullopt;
  ++position;
  json::Array list;
  for (;;) {
    skip_white(characters, position);
    if (position >= characters.size()) return std::nullopt;
    if (characters[position] == U']') {
      ++position;
      return list;
    }
    if (characters[position] == U'[') {
      std::optional<json::Array> nested = parse_list_lenient(characters, position, depth + 1);
      if (!nested) return std::nullopt;
      list.emplace_back(std::move(*nested));
    } else {
      std::optional<json::Value> number = read_lenient_number(characters, position);
      if (!number) return std::nullopt;
      list.push_back(std::move(*number));
    }
    if (list.size() > max_list_elements) return std::nullopt;
    skip_white(characters, position);
    if (position >= characters.size()) return std::nullopt;
    if (characters[position] == U',') {
      ++position;
    } else if (characters[position] != U']') {
      return std::nullopt;
    }
  }
}

std::string in_brackets(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '[';
  out.append(text);
  out += ']';
  return out;
}

bool is_number_list(const json::Value& value, int level) {
  if (value.is_number()) return true;
  if (!value.is_array() || level + 1 > 2) return false;
  const json::Array& items = value.as_array();
  if (items.size() > max_list_elements) return false;
  for (const json::Value& item : items)
    if (!is_number_list(item, level + 1)) return false;
  return true;
}

std::optional<json::Value> parse_value_list(std::string_view text) {
  const std::string_view trimmed = uni::trim(text);
  std::string bracketed;
  std::string_view read = text;
  if (trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')') {
    bracketed = in_brackets(trimmed.substr(1, trimmed.size() - 2));
    read = bracketed;
  }
  std::optional<json::Value> value;
  if (auto strict = json::parse(read); strict.ok()) {
    value = std::move(strict).value();
  } else {
    value = read_lenient_whole(uni::trim(read));
  }
  if (!value || !value->is_array() || value->as_array().size() > max_list_elements) return std::nullopt;
  for (const json::Value& item : value->as_array())
    if (!is_number_list(item, 0)) return std::nullopt;
  return value;
}

}  // namespace ask
