/*
 * Runs the steps that come before the reading choice: matching documented forms, turning the
 * question into search terms, ordering and pruning candidate readings, and printing diagnostics.
 * form_names and forms_agree work on the matches that match_forms returns, comparing them by their
 * entry's key or outcome and by the inputs they read. SearchTerms is a pull generator whose
 * position, count and seen words persist between calls, so next and rest share one pass over the
 * tokens. The reading steps act in place on one vector. Because note_meaning_word adds a doubt to
 * every reading, running it before keep_formula_readings leaves no complete reading for that step
 * to find.
 */
#include "zelq/ask/read/question_steps.hpp"

// Sections: documented forms, search terms, readings, diagnostics.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zelq/ask/read/messages.hpp"
#include "zelq/ask/search/form_match.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/value.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Documented forms
// ---------------------------------------------------------------------------------------

std::vector<FormMatch> match_forms(const SearchIndex& index, std::span<const QuestionToken> tokens) {
  std::vector<FormMatch> out;
  for (const FormEntry& entry : index.form_entries) {
    std::optional<std::vector<lib::NamedInput>> inputs = match_form(entry, tokens);
    if (!inputs) continue;
    out.push_back(FormMatch{&entry, std::move(*inputs)});
    // Checked after each push, so the 17th match ends the scan and later forms are never tried.
    if (out.size() == max_form_matches) break;
  }
  return out;
}

std::vector<FormName> form_names(const std::vector<FormMatch>& matches) {
  std::vector<FormName> out;
  for (const FormMatch& match : matches) {
    const bool keyless = match.entry->key.empty();
    // A keyless form is named by its outcome and flagged, so it stays distinct from a key of the
    // same text.
    out.push_back(FormName{keyless ? match.entry->outcome : match.entry->key, keyless});
  }
  // The defaulted comparison orders by text, then by the keyless flag, so sorting puts equal names
  // together and unique drops only exact duplicates.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool forms_agree(const FormMatch& a, const FormMatch& b) {
  // Inputs are compared position by position, so the same inputs in another order disagree; the
  // values themselves are compared as JSON.
  if (a.entry->target != b.entry->target || a.inputs.size() != b.inputs.size()) return false;
  for (std::size_t k = 0; k < a.inputs.size(); ++k) {
    if (a.inputs[k].name != b.inputs[k].name) return false;
    if (!json::json_value_eq(a.inputs[k].value.to_json(), b.inputs[k].value.to_json())) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Search terms
// ---------------------------------------------------------------------------------------

std::optional<TermList> SearchTerms::next() {
  // position_ and made_ persist across calls, so each call resumes where the last one stopped;
  // once 60 terms are made, later words are never read.
  while (made_ < max_search_terms && position_ < tokens_.size()) {
    const QuestionToken& token = tokens_[position_++];
    if (token.kind != TokenKind::Word) continue;
    std::string bare = token.lower;
    std::erase(bare, '\'');
    std::string form = normalize_word(bare);
    // Only the normal form is tested: "does" gives the term "doe", "values" none.
    if (is_stop_word(form) || word_set_insert(seen_, form)) continue;
    ++made_;
    return TermList{WeightedTerm{std::move(form), 1.0f}};
  }
  return std::nullopt;
}

std::vector<TermList> SearchTerms::rest() {
  // Drains the generator: afterwards, next yields nothing.
  std::vector<TermList> out;
  while (std::optional<TermList> term = next()) out.push_back(std::move(*term));
  return out;
}

// ---------------------------------------------------------------------------------------
// Readings
// ---------------------------------------------------------------------------------------

void sort_readings(std::vector<CandidateReading>& readings) {
  // Stable, so readings with an equal score and key keep the order the readers gave them.
  std::stable_sort(readings.begin(), readings.end(), [](const CandidateReading& a, const CandidateReading& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.key < b.key;
  });
}

std::optional<std::string> first_meaning_word(std::span<const std::string> plain_words) {
  // Compared with the plain words, which have hyphens split and apostrophes removed: "don't"
  // arrives as "dont", and "counter-clockwise" as "counter" then "clockwise", and both match.
  for (const std::string& word : plain_words)
    if (MEANING_WORDS.contains(word)) return word;
  return std::nullopt;
}

void note_meaning_word(std::span<const std::string> plain_words, std::vector<CandidateReading>& readings) {
  if (readings.empty()) return;
  const std::optional<std::string> word = first_meaning_word(plain_words);
  if (!word) return;
  const std::string note = msg::fill(text::meaning_word_note, *word);
  // The same note goes on every reading; since is_complete requires no doubt, every reading noted
  // here stops being complete.
  for (CandidateReading& reading : readings) reading.doubt.push_back(note);
}

void keep_formula_readings(const pack::Pack& pack, std::vector<CandidateReading>& readings) {
  // Without relations no reading can be a formula, so nothing is pruned.
  if (pack.relations.empty()) return;
  const auto is_formula = [&](const CandidateReading& reading) {
    return pack.find_relation(reading.key) != nullptr;
  };
  const bool complete_formula = std::any_of(readings.begin(), readings.end(), [&](const CandidateReading& reading) {
    return reading.is_complete() && is_formula(reading);
  });
  if (!complete_formula) return;
  // Removes every procedure reading, complete or not, and keeps formula readings even when they
  // are incomplete; erase_if keeps the survivors in their order.
  std::erase_if(readings, [&](const CandidateReading& reading) { return !is_formula(reading); });
}

// ---------------------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------------------

namespace {

constexpr std::size_t debug_key_width = 40;

std::string quoted_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) out += ", ";
    out += py::debug_quoted(texts[k]);
  }
  return out + "]";
}

bool debug_on() {
  const char* value = std::getenv("ZELQ_ASK_DEBUG");
  // Only the exact text "1" turns diagnostics on; "true" or "01" do not.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

std::string debug_line(const CandidateReading& reading) {
  std::string line = reading.key;
  const std::size_t width = uni::char_count(reading.key);
  // Padding counts characters, not bytes, so non-ASCII keys line up; a key of 40 or more
  // characters is left unpadded and untruncated.
  if (width < debug_key_width) line.append(debug_key_width - width, ' ');
  char score[64];
  // Width 7 with three decimals: a score of 1.5 prints as "  1.500".
  std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(reading.score));
  line += " score ";
  line += score;
  line += reading.is_complete() ? " complete true" : " complete false";
  line += " needs " + quoted_list(reading.needs);
  line += " unread " + std::to_string(reading.unread);
  line += " doubt " + quoted_list(reading.doubt);
  line += " target " + (reading.target ? "Some(" + py::debug_quoted(*reading.target) + ")" : std::string("None"));
  line += '\n';
  return line;
}

void write_debug_lines(const std::vector<CandidateReading>& readings) {
  // The environment is checked before any line is built, so nothing is formatted while diagnostics
  // are off.
  if (!debug_on()) return;
  // At most max_debug_lines (8) readings are shown, the first ones in the vector's current order.
  const std::size_t count = std::min(readings.size(), max_debug_lines);
  for (std::size_t k = 0; k < count; ++k) {
    // One write per line, so that the lines of different threads do not interleave.
    const std::string line = debug_line(readings[k]);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace ask
