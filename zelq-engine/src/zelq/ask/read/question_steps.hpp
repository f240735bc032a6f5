#pragma once
// The steps of the question entry that come before the reading choice:
//
//   documented forms   the forms a question (without its lead-in) matches, at most 17,
//                      their names and whether they read the same
//   search terms       at most 60 distinct content words, each searched as itself
//   readings           sorted by score, the meaning-word note, the precedence of a
//                      complete formula reading
//   diagnostics        one line per reading under ZELQ_ASK_DEBUG=1
//
// Everything here is pure apart from the diagnostic lines, which go to standard error.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/rank.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------

inline constexpr std::size_t max_question_chars = 2000;
inline constexpr std::size_t max_form_matches = 17;
inline constexpr std::size_t max_search_terms = 60;
inline constexpr std::size_t max_procedure_readings = 12;
inline constexpr float hit_cut_factor = 0.3f;
inline constexpr std::size_t max_debug_lines = 8;

// ---------------------------------------------------------------------------------------
// Documented forms
// ---------------------------------------------------------------------------------------

// A documented question that the question matched, and the inputs it read there.
struct FormMatch {
  const FormEntry* entry;
  std::vector<lib::NamedInput> inputs;
};

// The index's forms that the tokens (a question without its lead-in) match, in index
// order; the scan stops at the 17th match.
std::vector<FormMatch> match_forms(const SearchIndex& index, std::span<const QuestionToken> tokens);

// A matched form's name: its capability key, or for a keyless form its documented outcome.
// A keyless name never equals a key, even one of the same text.
struct FormName {
  std::string text;
  bool keyless = false;
  auto operator<=>(const FormName&) const = default;
};

// The names of the matches, sorted by text in byte order, each once.
std::vector<FormName> form_names(const std::vector<FormMatch>& matches);

// Two matches read the question alike: the same target (or none), and the same inputs
// in the same order with equal JSON values.
bool forms_agree(const FormMatch& a, const FormMatch& b);

// ---------------------------------------------------------------------------------------
// Search terms
// ---------------------------------------------------------------------------------------

// Yields the question's distinct content words (no "'", normal form, no stop word) as
// search terms of weight 1, in order, at most max_search_terms of them. The tokens must
// outlive it.
class SearchTerms {
 public:
  explicit SearchTerms(std::span<const QuestionToken> tokens) : tokens_(tokens) {}
  std::optional<TermList> next();

  // The terms still to come, listed at once.
  std::vector<TermList> rest();

 private:
  std::span<const QuestionToken> tokens_;
  std::size_t position_ = 0;
  std::size_t made_ = 0;
  WordSet seen_;
};

// ---------------------------------------------------------------------------------------
// Readings
// ---------------------------------------------------------------------------------------

// Sorts stably by score descending, then key ascending in byte order.
void sort_readings(std::vector<CandidateReading>& readings);

// Words that change a question's meaning in a way no reader reads ("without", "don't",
// "counter-clockwise"), compared with the question's plain words.
inline constexpr WordTable MEANING_WORDS{std::to_array<std::string_view>({
    "no", "not", "without", "excluding", "except", "ignoring", "ignore", "neither", "nor", "instead",
    "rather", "never", "cannot", "cant", "dont", "doesnt", "isnt", "arent", "wont", "shouldnt", "neglect",
    "neglecting", "omit", "omitting", "clockwise", "counterclockwise", "anticlockwise",
})};

// The first of the question's plain words that is a meaning word.
std::optional<std::string> first_meaning_word(std::span<const std::string> plain_words);

// Adds the meaning-word note for the first meaning word of the question to every reading.
void note_meaning_word(std::span<const std::string> plain_words, std::vector<CandidateReading>& readings);

// When a complete reading belongs to a relation, keeps only the relations' readings, in
// their order: a formula read completely beats a procedure read from the same words.
void keep_formula_readings(const pack::Pack& pack, std::vector<CandidateReading>& readings);

// ---------------------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------------------

// One diagnostic line of a reading, with its line feed: the key padded to 40 characters,
// the score, completeness, needs, unread count, doubt notes and target.
std::string debug_line(const CandidateReading& reading);

// Writes the lines of the first readings to standard error when ZELQ_ASK_DEBUG is exactly
// "1"; read anew on every call.
void write_debug_lines(const std::vector<CandidateReading>& readings);

}  // namespace ask
