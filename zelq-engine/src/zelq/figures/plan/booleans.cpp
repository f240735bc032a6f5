// Figures: boolean formulas and assignments.
//
// The assignment reader scans bytes with ASCII classes; the formula reader decodes UTF-8
// because its operators and white space include non-ASCII characters.

#include "zelq/figures/plan/booleans.hpp"

#include <algorithm>
#include <array>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {

namespace {

// The most entries an assignment list may hold and the most distinct variable names a formula may
// hold; both readers refuse a seventh rather than keeping the first six.
constexpr std::size_t max_variables = 6;

bool is_word_start(char c) { return ascii::is_letter(c) || c == '_'; }
bool is_word_char(char c) { return is_word_start(c) || ascii::is_digit(c); }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), ascii::to_lower);
  return out;
}

// Blanks around "=" or ":": ASCII white space but the vertical tab, which no assignment
// list holds.
bool is_blank(char c) { return ascii::is_white_space(c) && c != '\v'; }
// Commas, semicolons and blanks all separate assignments, so "A=1,B=0", "A=1; B=0" and "A=1 B=0"
// read alike, and a run of separators counts as one.
bool is_separator(char c) { return is_blank(c) || c == ',' || c == ';'; }

// Takes an already lowered value, so "TRUE" and "T" pass as well; anything else, "2" or "yes"
// included, makes the whole list fail.
bool is_truth_value(std::string_view lowered_value) {
  return lowered_value == "true" || lowered_value == "false" || lowered_value == "0" || lowered_value == "1" ||
         lowered_value == "f" || lowered_value == "t";
}

constexpr std::array<std::string_view, 9> operator_words = {"or",  "and", "not",  "xor",    "iff",
                                                            "nor", "nand", "xnor", "implies"};

// Single-character operators: ASCII !, &, ^, | and ~ plus the Unicode negation, arrow,
// conjunction, disjunction and circled-plus signs; the two- and three-character ASCII arrows are
// matched separately in the formula reader.
bool is_operator_char(char32_t c) {
  switch (c) {
    case U'!': case U'&': case U'^': case U'|': case U'~':
    case U'\u00AC': case U'\u2192': case U'\u2194': case U'\u21D2': case U'\u21D4':
    case U'\u2227': case U'\u2228': case U'\u2295':
      return true;
    default:
      return false;
  }
}


}  // namespace

// Reads the value back through the stored offsets, so the text must be the one the list was parsed
// from; any value other than a true spelling counts as false.
bool assignment_truth(std::string_view text, const BoolAssignment& assignment) {
  const std::string value = lowered(text.substr(assignment.value_start, assignment.value_end - assignment.value_start));
  return value == "true" || value == "1" || value == "t";
}

std::optional<std::vector<BoolAssignment>> parse_bool_assignments(std::string_view text) {
  if (text.empty() || text.size() > max_boolean_text_bytes) return std::nullopt;
  std::vector<BoolAssignment> entries;
  std::size_t at = 0;
  // Each pass reads one "name = value" entry after skipping separators, so leading, trailing and
  // repeated separators are allowed, but a text of separators only yields no list.
  while (true) {
    while (at < text.size() && is_separator(text[at])) ++at;
    if (at == text.size()) {
      if (entries.empty()) return std::nullopt;
      return entries;
    }
    // Names start with a letter or underscore; a digit or any other byte here rejects the whole
    // text.
    if (!is_word_start(text[at])) return std::nullopt;
    const std::size_t name_start = at;
    while (at < text.size() && is_word_char(text[at])) ++at;
    const std::string_view name = text.substr(name_start, at - name_start);
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at == text.size() || (text[at] != '=' && text[at] != ':')) return std::nullopt;
    ++at;
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t value_start = at;
    while (at < text.size() && (ascii::is_letter(text[at]) || ascii::is_digit(text[at]))) ++at;
    if (at == value_start) return std::nullopt;
    if (!is_truth_value(lowered(text.substr(value_start, at - value_start)))) return std::nullopt;
    const bool repeated = std::any_of(entries.begin(), entries.end(),
                                      [&](const BoolAssignment& entry) { return entry.name == name; });
    if (repeated || entries.size() == max_variables) return std::nullopt;
    entries.push_back({std::string(name), value_start, at});
    if (at == text.size()) return entries;
  }
}

std::optional<BoolFormula> parse_bool_formula(std::string_view text) {
  if (text.size() > max_boolean_text_bytes) return std::nullopt;
  const std::optional<std::u32string> decoded = uni::decode(text);
  if (!decoded) return std::nullopt;
  const std::u32string& chars = *decoded;
  BoolFormula formula;
  std::size_t operators = 0;
  // byte moves alongside i so that occurrences carry byte offsets into the original UTF-8 text,
  // not character indices; every branch advances both over the same character.
  std::size_t byte = 0;  // the byte offset of chars[i]
  for (std::size_t i = 0; i < chars.size();) {
    const char32_t c = chars[i];
    const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
    if (uni::is_white_space(c) || c == U'(' || c == U')') {
      byte += uni::utf8_length(c);
      ++i;
    } else if (is_operator_char(c)) {
      ++operators;
      byte += uni::utf8_length(c);
      ++i;
    } else if (c == U'-' || c == U'=') {
      if (next != U'>') return std::nullopt;
      ++operators;
      byte += 2;
      i += 2;
    } else if (c == U'<') {
      // Matching the raw bytes from the current offset checks all three characters at once; a lone
      // "<" or "<-" rejects the formula.
      const std::string_view rest = text.substr(byte);
      if (!rest.starts_with("<->") && !rest.starts_with("<=>")) return std::nullopt;
      ++operators;
      byte += 3;
      i += 3;
    } else if (c == U'0' || c == U'1') {
      if (next == U'.' || (ascii::is_ascii(next) && is_word_char(static_cast<char>(next)) && next != U'_')) {
        return std::nullopt;
      }
      byte += 1;
      ++i;
    } else if (ascii::is_ascii(c) && is_word_start(static_cast<char>(c))) {
      const std::size_t start = byte;
      // A word runs over ASCII letters, digits and underscores, so "a1" is one variable; a
      // non-ASCII letter ends the word and then rejects the formula.
      while (i < chars.size() && ascii::is_ascii(chars[i]) && is_word_char(static_cast<char>(chars[i]))) {
        ++byte;
        ++i;
      }
      const std::string_view word = text.substr(start, byte - start);
      const std::string lower = lowered(word);
      // Operator words and the constants true and false match in any case; every other word is a
      // variable kept in its written case, so "A" and "a" are distinct names.
      if (std::find(operator_words.begin(), operator_words.end(), lower) != operator_words.end()) {
        ++operators;
      } else if (lower != "true" && lower != "false") {
        formula.occurrences.push_back({start, byte, std::string(word)});
      }
    } else {
      return std::nullopt;
    }
  }
  // "b and a or b" gives names ["a", "b"] and three occurrences, since sorting by bytes and then
  // std::unique removes the repeat.
  for (const VariableOccurrence& occurrence : formula.occurrences) formula.names.push_back(occurrence.name);
  std::sort(formula.names.begin(), formula.names.end());
  formula.names.erase(std::unique(formula.names.begin(), formula.names.end()), formula.names.end());
  // At least one operator and one variable are required, so "a" alone or "true and false" is
  // refused.
  if (operators == 0 || formula.names.empty() || formula.names.size() > max_variables) return std::nullopt;
  return formula;
}

}  // namespace figures
