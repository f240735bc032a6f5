#pragma once
// Label texts: capitalisation, bracketed suffixes, sentence case and cutting to a
// number of characters. Characters are Unicode scalar values; case mappings are
// Unicode's full single-character mappings ('ß' upper-cases to "SS").

#include <cstddef>
#include <string>
#include <string_view>

namespace figures {

// The text with its first character upper-cased.
std::string capitalize(std::string_view text);

// "Load current (mA)" → "Load current": drops the last " (…" when the text ends with ")".
std::string strip_paren_suffix(std::string_view text);

// Lower-cases the first character when the first word is a capital followed only by
// small letters ("Vout" → "vout"); "LED current", "I" and "3 dB" stay as they are.
std::string sentence_case(std::string_view text);

// The lower-case mapping of c followed by the rest.
std::string lowercase_first(char32_t c, std::string_view rest);

// The text when it has at most n characters, else its first n − 3 characters without
// trailing white space and "...": every text a figure cuts, whether to a number of
// characters or to a room (chars_within), is cut here. n is at least 3.
std::string clip_text(std::string_view text, std::size_t n);

// The most characters of an axis title: an x title is centred at 300, where 48 characters
// of the 15 px titles, 9.03 units each, end at 516.7, inside the 520-wide document; a y
// title runs up the 234-high frame.
inline constexpr std::size_t max_x_title_chars = 48;
inline constexpr std::size_t max_y_title_chars = 34;

}  // namespace figures
