// Figures: label texts.

#include "zelq/figures/draw/labels.hpp"

#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/strings.hpp"

namespace figures {

namespace {

// The text's characters; malformed bytes read as U+FFFD, so a cut never splits one.
std::u32string characters_of(std::string_view text) { return uni::decode_valid(text); }

}  // namespace

// An empty text stays empty; the first character's mapping may be longer than one character, so
// 'ß' at the start gives "SS".
std::string capitalize(std::string_view text) {
  const std::u32string chars = characters_of(text);
  if (chars.empty()) return {};
  return py::string_from_chars(uni::upper_of(chars[0])) + py::string_from_chars(std::u32string_view(chars).substr(1));
}

std::string strip_paren_suffix(std::string_view text) {
  // Only the last " (" counts: "Gain (dB) (max)" gives "Gain (dB)", and "f(x)" stays whole, as it
  // has no space before the bracket.
  if (!text.ends_with(')')) return std::string(text);
  const std::size_t open = text.rfind(" (");
  if (open == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, open));
}

std::string sentence_case(std::string_view text) {
  const std::u32string chars = characters_of(text);
  std::size_t start = 0;
  while (start < chars.size() && uni::is_white_space(chars[start])) ++start;
  std::size_t end = start;
  while (end < chars.size() && !uni::is_white_space(chars[end])) ++end;
  // Digits are not small letters, so "Vout2" stays as it is, as does a one-letter word such as
  // "I".
  if (end == start || end - start < 2 || !uni::is_uppercase(chars[start])) return std::string(text);
  for (std::size_t i = start + 1; i < end; ++i) {
    if (!uni::is_lowercase(chars[i])) return std::string(text);
  }
  return lowercase_first(chars[0], py::string_from_chars(std::u32string_view(chars).substr(1)));
}

std::string lowercase_first(char32_t c, std::string_view rest) {
  return py::string_from_chars(uni::lower_of(c)) + std::string(rest);
}

std::string clip_text(std::string_view text, std::size_t n) {
  // Counts characters, not bytes. "ab cd ef" cut to 6 keeps "ab " and loses its space, giving
  // "ab...".
  const std::u32string chars = characters_of(text);
  if (chars.size() <= n) return std::string(text);
  const std::size_t kept = n >= 3 ? n - 3 : 0;
  return py::trim_end(py::string_from_chars(std::u32string_view(chars).substr(0, kept))) + "...";
}

}  // namespace figures
