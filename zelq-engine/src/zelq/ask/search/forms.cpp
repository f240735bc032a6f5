/*
 * Checks whether a documented number's text is a whole number, tests how close two numbers or two
 * JSON lists of numbers are, and strips the request phrases and closing marks from a tokenized
 * question. strip_lead_in only computes bounds over the tokens, and tokens_without_lead_in
 * tokenizes a text and cuts its token vector down to those bounds.
 */
#include "zelq/ask/search/forms.hpp"

// Sections: whole numbers, closeness, lead-in.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Whole numbers
// ---------------------------------------------------------------------------------------

bool is_whole_number_text(std::string_view written) {
  // Whatever parse_int64 rejects is tried once more as unsigned, but only when every character is
  // a digit, so "74.0", "1e3" and any signed text stop at the digit check.
  if (numtext::parse_int64(written)) return true;
  // Beyond the signed range a plain run of digits may still be an unsigned integer.
  if (written.empty() || !std::all_of(written.begin(), written.end(), ascii::is_digit))
    return false;
  std::uint64_t value = 0;
  // from_chars reports result_out_of_range above 18446744073709551615, so "18446744073709551616"
  // is not whole; the end check requires that the whole text is consumed.
  const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
  return error == std::errc() && end == written.data() + written.size();
}

// ---------------------------------------------------------------------------------------
// Closeness
// ---------------------------------------------------------------------------------------

bool numbers_close(double a, double b, double tolerance) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  // The 1e-300 floor keeps two zeros close. Example: 100 and 100.00000005 differ by 5e-8, within
  // 100.00000005 * 1e-9 ≈ 1e-7, so they are close. NaN or infinity is never close.
  return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1e-300}) * tolerance;
}

double json_number_or_nan(const json::Value& value) {
  const std::optional<double> x = value.to_double();
  return x && std::isfinite(*x) ? *x : NAN;
}

bool values_close(const json::Value& a, const json::Value& b) {
  if (a.is_number() && b.is_number()) return numbers_close(json_number_or_nan(a), json_number_or_nan(b));
  if (!a.is_array() || !b.is_array()) return false;
  const json::Array& left = a.as_array();
  const json::Array& right = b.as_array();
  // The recursion compares nested arrays at every depth with form_tolerance; two empty arrays are
  // close, [1] against [1, 2] is not, and strings are never close even when equal.
  return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), values_close);
}

// ---------------------------------------------------------------------------------------
// Lead-in
// ---------------------------------------------------------------------------------------

namespace {

std::size_t phrase_length(const std::array<std::string_view, 2>& phrase) { return phrase[1].empty() ? 1 : 2; }

bool phrase_word_matches(const QuestionToken& token, std::string_view word) {
  return token.kind == TokenKind::Word && token.lower == word;
}

// Whether the phrase stands at `start` with at least one token after it.
bool phrase_applies(const std::array<std::string_view, 2>& phrase, std::span<const QuestionToken> tokens,
                    std::size_t start) {
  const std::size_t length = phrase_length(phrase);
  // With tokens ["find"], 1 >= 1 leaves "find" in place; strip_lead_in keeps start below the size,
  // so the subtraction cannot wrap.
  if (length >= tokens.size() - start) return false;
  for (std::size_t k = 0; k < length; ++k)
    if (!phrase_word_matches(tokens[start + k], phrase[k])) return false;
  return true;
}

bool is_closing_mark(const QuestionToken& token) {
  return token.kind == TokenKind::Other && (token.text == "." || token.text == "?" || token.text == "!");
}

}  // namespace

TokenRange strip_lead_in(std::span<const QuestionToken> tokens) {
  TokenRange range{0, tokens.size()};
  bool stripped = true;
  // Example: "could you work out the gain ?" loses "could you", then "work out", then "the", and
  // stops at "gain". Because "?" counts as the token after a phrase, "find ?" strips to an empty
  // range once the mark is trimmed.
  while (stripped && range.start < tokens.size()) {
    stripped = false;
    for (const auto& phrase : LEAD_IN_PHRASES) {
      if (!phrase_applies(phrase, tokens, range.start)) continue;
      range.start += phrase_length(phrase);
      stripped = true;
      break;  // the table is tried again from its first phrase
    }
  }
  while (range.end > range.start && is_closing_mark(tokens[range.end - 1])) --range.end;
  return range;
}

std::vector<QuestionToken> tokens_without_lead_in(std::string_view text) {
  std::vector<QuestionToken> tokens = tokenize(text);
  const TokenRange range = strip_lead_in(tokens);
  // The tail is erased first, so range.start still indexes the same tokens when the head is
  // erased.
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(range.end), tokens.end());
  tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(range.start));
  return tokens;
}

}  // namespace ask
