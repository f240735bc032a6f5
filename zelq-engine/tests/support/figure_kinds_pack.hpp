/*
 * KindsFixture loads the pack and installs a dispatcher that routes each call by key to one of
 * three static solvers. Each solver reads its arguments and sets the outcome to solved or refused,
 * and a key not among the three is failed. For k_logic an assignment list is tried first, then
 * LogicReader, a recursive-descent reader in which not binds tighter than and, and and binds
 * tighter than or. The solves counter counts every dispatch.
 */
#pragma once
// A second synthetic model for the figure kinds that vary choices and texts:
//   k_mode    mode (choice series/parallel/open), R [ohm], doubled (boolean, optional)
//             → Z [ohm]; "open" is refused.
//   k_logic   expr (text), note (text, optional) → out (yes/no), level [V].
//             An assignment list "A=1, B=0" gives the exclusive or of its values; a formula
//             of the literals 1/0/true/false with and, or, not and brackets gives its value
//             (a variable reads as false);
//             anything else is refused. With "words only" in note, 1 and 0 are refused.
//   k_text    a (text), b (text, optional) → v = capitals of a + 10 × capitals of b
//             + 0.01 × the letters of both; a text with a digit is refused.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "zelq/model/pack.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/solve/engine.hpp"

namespace figure_test {

// The pack has no formulas or conditions, so every output comes from the fixture's dispatcher.
inline constexpr std::string_view kinds_pack_text = R"json({
  "relations": [],
  "kinds": {
    "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1"]},
    "resistance": {"unit": "ohm", "dim": ["1", "2", "-3", "-2"]},
    "number": {"unit": "1", "dim": ["0"]}
  },
  "procedures": [
    {"key": "k_mode", "name": "Test mode", "method": "Z", "primary": "Z", "native": true,
     "structured_example": "solve('k_mode', mode='series', R='10 ohm')",
     "inputs": [
       {"symbol": "mode", "kind": "label", "meaning": "connection mode", "type": "choice",
        "choices": ["series", "parallel", "open"]},
       {"symbol": "R", "kind": "resistance", "meaning": "resistance"},
       {"symbol": "doubled", "kind": "flag", "meaning": "doubled resistance", "type": "boolean",
        "required": false}],
     "outputs": [{"symbol": "Z", "kind": "resistance", "meaning": "impedance"}]},
    {"key": "k_logic", "name": "Test logic", "method": "out", "primary": "out", "native": true,
     "structured_example": "solve('k_logic', expr='A=1, B=0')",
     "inputs": [
       {"symbol": "expr", "kind": "label", "meaning": "expression", "type": "text"},
       {"symbol": "note", "kind": "label", "meaning": "note", "type": "text", "required": false}],
     "outputs": [{"symbol": "out", "kind": "flag", "meaning": "logic output"},
                 {"symbol": "level", "kind": "voltage", "meaning": "output level"}]},
    {"key": "k_text", "name": "Test text", "method": "v", "primary": "v", "native": true,
     "structured_example": "solve('k_text', a='AaBb')",
     "inputs": [
       {"symbol": "a", "kind": "label", "meaning": "first text", "type": "text"},
       {"symbol": "b", "kind": "label", "meaning": "second text", "type": "text", "required": false}],
     "outputs": [{"symbol": "v", "kind": "number", "meaning": "text score"}]}
  ]})json";

// The reader treats any as a chain of all joined by "or", all as a chain of one joined by "and",
// and one as a bracket, "not", a literal or a variable. So "a or b and c" reads as a or (b and c).
class LogicReader {
 public:
  LogicReader(std::string_view text, bool words_only) : text_(text), words_only_(words_only) {}

  // Succeeds only when the whole text, trailing spaces included, has been read. With "true )" the
  // stray bracket is left over and the result is none.
  std::optional<bool> read() {
    std::optional<bool> value = any();
    skip();
    if (!value || at_ < text_.size()) return std::nullopt;
    return value;
  }

 private:
  // Only the space character is skipped; a tab stops the reader.
  void skip() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  // Empty when the next character is neither a letter nor a digit, such as "(" or "=". For that
  // reason "A=1" cannot be read here.
  std::string word() {
    skip();
    std::size_t start = at_;
    while (at_ < text_.size() && (ascii::is_letter(text_[at_]) || ascii::is_digit(text_[at_]))) ++at_;
    return std::string(text_.substr(start, at_ - start));
  }
  std::optional<bool> any() {
    std::optional<bool> left = all();
    while (left) {
      // The position is restored when the word is not "or", so that word is left for the caller
      // and the check for a fully read text.
      std::size_t mark = at_;
      if (word() != "or") {
        at_ = mark;
        break;
      }
      std::optional<bool> right = all();
      if (!right) return std::nullopt;
      // Both sides are always read, with no short-circuit, because the whole text must be
      // consumed.
      left = *left || *right;
    }
    return left;
  }
  std::optional<bool> all() {
    std::optional<bool> left = one();
    while (left) {
      std::size_t mark = at_;
      if (word() != "and") {
        at_ = mark;
        break;
      }
      std::optional<bool> right = one();
      if (!right) return std::nullopt;
      left = *left && *right;
    }
    return left;
  }
  // "not true and false" reads as (not true) and false, since not takes a single one.
  std::optional<bool> one() {
    skip();
    if (at_ < text_.size() && text_[at_] == '(') {
      ++at_;
      std::optional<bool> inner = any();
      skip();
      // A bracket that is never closed makes the whole reading fail.
      if (!inner || at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
      ++at_;
      return inner;
    }
    std::string w = word();
    if (w == "not") {
      std::optional<bool> inner = one();
      return inner ? std::optional<bool>(!*inner) : std::nullopt;
    }
    if (w == "true") return true;
    if (w == "false") return false;
    if (!words_only_ && w == "1") return true;
    if (!words_only_ && w == "0") return false;
    // A variable that no value was given for reads as false.
    if (!w.empty() && ascii::is_letter(w[0]) && w != "and" && w != "or") return false;
    return std::nullopt;
  }

  std::string_view text_;
  bool words_only_;
  std::size_t at_ = 0;
};

// The exclusive or of an assignment list's values; none when the text is not one.
inline std::optional<bool> assignment_parity(std::string_view text) {
  bool parity = false;
  std::size_t count = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string value;
    for (char c : entry.substr(equals + 1)) {
      if (c != ' ') value += ascii::to_lower(c);
    }
    // Comparing with != flips the parity on each true value.
    parity = parity != (value == "1" || value == "t" || value == "true");
    ++count;
    // After the last entry end is the text's size, so start goes past it and the loop ends.
    start = end + 1;
  }
  if (count == 0) return std::nullopt;
  return parity;
}

class KindsFixture {
 public:
  // When loading fails the default pack is kept, but the dispatcher is still installed.
  KindsFixture() {
    auto loaded = pack::load_pack_from_text(kinds_pack_text);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text);
    if (loaded.ok()) pack_ = std::move(loaded).value();
    // The dispatcher captures this, which is why copying is deleted below.
    pack_.dispatch = [this](pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
      ++solves;
      if (key == "k_mode") return mode(out, args);
      if (key == "k_logic") return logic(out, args);
      if (key == "k_text") return text_score(out, args);
      // An unknown key fails the outcome; it is not refused.
      out.set_failed();
    };
  }
  KindsFixture(const KindsFixture&) = delete;
  KindsFixture& operator=(const KindsFixture&) = delete;

  const pack::Pack& pack() const { return pack_; }
  int solves = 0;

 private:
  // Doubling comes before the open check, so "open" is refused whatever R is. Any mode other than
  // "series" gives r/2. For example, R=10 with doubled set and parallel gives r=20 and Z=10.
  static void mode(pack::ProcOutcome& out, const py::ArgMap& args) {
    const std::string& mode = args.at("mode").as_str();
    double r = args.at("R").as_float();
    auto doubled = args.find("doubled");
    if (doubled != args.end() && doubled->second.as_bool()) r *= 2;
    if (mode == "open") return out.set_refused("an open connection has no impedance");
    out.set_solved({{"Z", json::Value::number(mode == "series" ? r : r / 2)}}, 0.0);
  }

  static void logic(pack::ProcOutcome& out, const py::ArgMap& args) {
    const std::string& text = args.at("expr").as_str();
    auto note = args.find("note");
    // The note must be exactly "words only" to turn off the 1 and 0 literals.
    bool words_only = note != args.end() && note->second.as_str() == "words only";
    // An assignment list is read first, so "A=1" never reaches LogicReader.
    std::optional<bool> value = assignment_parity(text);
    if (!value) value = LogicReader(text, words_only).read();
    if (!value) return out.set_refused("not a logic expression");
    out.set_solved({{"out", json::Value(*value)}, {"level", json::Value::number(*value ? 5.0 : 0.0)}}, 0.0);
  }

  // For a="AaBb", the capitals A and B score 2 and the four letters 0.04, so v=2.04. A capital in
  // b adds 10.01. A digit anywhere refuses the whole solve, even after some score has been
  // counted.
  static void text_score(pack::ProcOutcome& out, const py::ArgMap& args) {
    double score = 0;
    for (const auto& [name, weight] : {std::pair{"a", 1.0}, std::pair{"b", 10.0}}) {
      auto found = args.find(name);
      if (found == args.end()) continue;
      for (char c : found->second.as_str()) {
        if (ascii::is_digit(c)) return out.set_refused("digits are not letters");
        if (ascii::is_upper(c)) score += weight;
        if (ascii::is_letter(c)) score += 0.01;
      }
    }
    out.set_solved({{"v", json::Value::number(score)}}, 0.0);
  }

  pack::Pack pack_;
};

}  // namespace figure_test
