#pragma once
// The digit class and the letter case of the engine's text grammars. JSON numbers, number
// and format texts, formulas, pattern counts and the numbers of a question take '0' to '9'
// only: a digit of another script (Arabic-Indic ٣, fullwidth ３) is no digit there, so this
// is no Unicode property (for those, see uni::decimal_digit_value). Likewise the words that
// the grammars fold ("inf", "e", "true", unit and gene letters) fold A-Z alone; a text of
// any script folds with uni::to_lower.

namespace ascii {

// Takes a char as well: a byte of a multi-byte UTF-8 character, negative as a char, is
// far above '9' as a char32_t.
constexpr bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// The letter in the other case for A-Z (to_lower) or a-z (to_upper); any other byte as it is.
constexpr char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace ascii
