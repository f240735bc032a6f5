#pragma once
// The ASCII character classes and letter case of the engine's text grammars, the one place
// that spells them. JSON numbers, number and format texts, formulas, pattern counts and the
// numbers of a question take '0' to '9' only: a digit of another script (Arabic-Indic ٣,
// fullwidth ３) is no digit there, so this is no Unicode property (for those, see
// uni::decimal_digit_value). Likewise the words that the grammars fold ("inf", "e", "true",
// unit and gene letters) fold A-Z alone; a text of any script folds with uni::to_lower.
// Unlike the C library's classes these never depend on a locale.
//
// The tests that take a char32_t take a char as well: a byte of a multi-byte UTF-8
// character, negative as a char, is far above every ASCII character as a char32_t, and
// belongs to no class.

#include <algorithm>
#include <string_view>

namespace ascii {

// A byte's test of its own (here and for white space) spares the widening to char32_t on
// the paths that read every byte of a request's texts.
constexpr bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }
constexpr bool is_ascii(char32_t c) { return c < 0x80; }
// Whether every byte of the text is ASCII (such a text is valid UTF-8 and needs no decoding).
// std::all_of, which the standard library unrolls, walks four bytes a round: a plain loop
// lower-cased the words of the model's questions in 15% more instructions.
constexpr bool is_ascii_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char byte) { return is_ascii(byte); });
}

constexpr bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
// The value of a hexadecimal digit (0 to 15); -1 for any other character.
constexpr int hex_digit_value(char32_t c) {
  if (is_digit(c)) return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}
constexpr bool is_hex_digit(char32_t c) { return hex_digit_value(c) >= 0; }

// The letters A to Z and a to z: the Alphabetic characters of ASCII.
constexpr bool is_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Tab to carriage return and the blank: the White_Space characters of ASCII.
constexpr bool is_white_space(char byte) { return (byte >= '\t' && byte <= '\r') || byte == ' '; }
constexpr bool is_white_space(char32_t c) { return (c >= U'\t' && c <= U'\r') || c == U' '; }

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// The letter in the other case for A-Z (to_lower) or a-z (to_upper); any other byte as it is.
constexpr char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace ascii
