#pragma once
// Unicode over ICU: UTF-8 decoding to scalar values, the character properties the
// engine reads, and full case mapping with the root locale.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace uni {

// True when the bytes are well-formed UTF-8 (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view bytes);

// The length of the UTF-8 sequence that a byte starts, as its high bits announce it: 1
// for ASCII, 2 for 0xC0 to 0xDF, 3 for 0xE0 to 0xEF, 4 for 0xF0 to 0xF7; 0 for a byte
// that starts none (a continuation byte, 0x80 to 0xBF, or 0xF8 to 0xFF). Whether the
// sequence is well-formed is is_valid_utf8's to tell.
constexpr std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 0;
}

// The length of the UTF-8 sequence that encodes a scalar value, as append_utf8 writes it.
constexpr std::size_t utf8_length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

// The bytes of the character that starts at text[at] (at < text.size()): as many as its
// lead byte announces when that many follow it and all but the lead are continuation
// bytes, else 1. A byte that starts no character, or a sequence cut short, is one of its
// own, so a reader of a malformed text advances by at least a byte and never past the end;
// whether a whole sequence is well-formed (no overlong form, no surrogate) is
// is_valid_utf8's to tell.
constexpr std::size_t utf8_character_length(std::string_view text, std::size_t at) {
  const std::size_t announced = utf8_sequence_length(static_cast<unsigned char>(text[at]));
  if (announced <= 1 || announced > text.size() - at) return 1;
  for (std::size_t i = 1; i < announced; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return announced;
}

// The scalar values of well-formed UTF-8; none for malformed bytes.
std::optional<std::u32string> decode(std::string_view bytes);

// The scalar values of UTF-8 text known to be valid (malformed bytes become U+FFFD).
std::u32string decode_valid(std::string_view text);

std::string encode(std::u32string_view characters);
void append_utf8(std::string& out, char32_t character);

// Number of characters (scalar values) of valid UTF-8 text.
std::size_t char_count(std::string_view text);

// Byte offset of the character with the given index (the text size when index is the
// character count or beyond).
std::size_t byte_offset(std::string_view text, std::size_t char_index);

// A run of consecutive characters, both ends included.
struct CharRange {
  char32_t first;
  char32_t last;
};

// The characters with the Unicode White_Space property, in ascending order: U+0009 to
// U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000. The information separators U+001C to U+001F are not among them.
std::span<const CharRange> white_space_ranges();

bool is_white_space(char32_t c);  // one of white_space_ranges()
bool is_alphabetic(char32_t c);   // Alphabetic
bool is_numeric(char32_t c);      // Numeric_Type is not None
bool is_uppercase(char32_t c);    // Uppercase
bool is_lowercase(char32_t c);    // Lowercase
bool is_cased(char32_t c);        // Cased
bool is_case_ignorable(char32_t c);
// (The same two properties of an ASCII character, for texts that need no decoding, are
// ascii::is_white_space and ascii::is_letter.)
// The decimal digit value of a character of general category Nd (0 to 9), or -1.
int decimal_digit_value(char32_t c);

// Full case mappings (one character may map to several: ß → SS), root locale.
std::u32string upper_of(char32_t c);
std::u32string lower_of(char32_t c);
std::u32string title_of(char32_t c);
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);  // with the final-sigma rule

// Trims White_Space characters from both ends (or from the start / the end only).
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

}  // namespace uni
