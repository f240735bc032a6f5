#pragma once
// The digit class of the engine's text grammars. JSON numbers, number and format texts,
// formulas, pattern counts and the numbers of a question take '0' to '9' only: a digit of
// another script (Arabic-Indic ٣, fullwidth ３) is no digit there, so this is no Unicode
// property (for those, see uni::decimal_digit_value).

namespace ascii {

// Takes a char as well: a byte of a multi-byte UTF-8 character, negative as a char, is
// far above '9' as a char32_t.
constexpr bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace ascii
