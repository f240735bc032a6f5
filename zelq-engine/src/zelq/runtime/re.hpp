#pragma once
// The re module: Python regular expressions run by PCRE2 (UTF and Unicode properties,
// no JIT, at most 1,000,000 backtracking steps per match attempt).
//
//   RePattern, ReMatch        payloads of Pattern and Match values
//   Compilation and cache     translate Python syntax, compile four forms, cache per thread
//   Operations                match/search/fullmatch from a position, split, sub
//   Match values              groups, spans in characters, the Match methods
//   Method entry points       Pattern and Match methods called by name
//
// Positions that users see count characters; the engine works on UTF-8 byte offsets.
// Errors of this module are of kind Other and read "re.error: ...".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/runtime/value.hpp"

struct pcre2_real_code_8;

namespace pyre {

// An owned PCRE2 compiled pattern.
class EngineForm {
 public:
  explicit EngineForm(pcre2_real_code_8* code) : code_(code) {}
  const pcre2_real_code_8* code() const { return code_.get(); }

 private:
  struct Free {
    void operator()(pcre2_real_code_8* code) const;
  };
  std::unique_ptr<pcre2_real_code_8, Free> code_;
};

struct GroupName {
  std::string name;
  std::size_t index = 0;
  bool operator==(const GroupName&) const = default;
};

// One group of one match: whether it took part, and its byte span in the subject.
struct GroupSpan {
  bool matched = false;
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const GroupSpan&) const = default;
};

// The spans of groups 0 to groups of one match.
using CaptureRecord = std::vector<GroupSpan>;

}  // namespace pyre

namespace py {

// A compiled pattern; never changes after compilation. All four forms come from the
// same translated text, so their groups agree.
struct PatternBlock : Block {
  pyre::EngineForm search;     // the translated pattern
  pyre::EngineForm match;      // \A(?:...)
  pyre::EngineForm fullmatch;  // \A(?:...)\z
  pyre::EngineForm tail;       // (?:...)\z
  std::string pattern;         // the caller's text, before translation
  std::vector<pyre::GroupName> group_names;  // in index order
  std::size_t groups = 0;                    // capture groups, group 0 not counted

  PatternBlock(pyre::EngineForm search, pyre::EngineForm match, pyre::EngineForm fullmatch, pyre::EngineForm tail,
               std::string pattern, std::vector<pyre::GroupName> group_names, std::size_t groups)
      : search(std::move(search)),
        match(std::move(match)),
        fullmatch(std::move(fullmatch)),
        tail(std::move(tail)),
        pattern(std::move(pattern)),
        group_names(std::move(group_names)),
        groups(groups) {}
};

// One match. It keeps the group names but not the pattern, and shares the subject.
struct MatchBlock : Block {
  pyre::CaptureRecord spans;
  std::vector<pyre::GroupName> group_names;
  PyValue subject;  // a Str

  MatchBlock(pyre::CaptureRecord spans, std::vector<pyre::GroupName> group_names, PyValue subject)
      : spans(std::move(spans)), group_names(std::move(group_names)), subject(std::move(subject)) {}
  std::size_t groups() const { return spans.size() - 1; }
  std::string_view subject_text() const { return subject.as_str(); }
};

}  // namespace py

namespace pyre {

using RePattern = py::PatternBlock;
using ReMatch = py::MatchBlock;

// A PyError of kind Other reading "re.error: {message}".
py::PyError re_error(std::string_view message);

// ---------------------------------------------------------------------------------
// Compilation and cache

// The thread's compiled Pattern value for a pattern text: compiled once per thread, then
// shared from the cache, which keeps the last 512 patterns the thread used. Failures are
// not cached.
py::Result<py::PyValue> compile(std::string_view pattern_text);

// Stores a Pattern value in the thread's cache under its pattern text, replacing and
// releasing any value stored under that text.
void compiled(const py::PyValue& pattern);

// Compiles one form text with the engine.
py::Result<EngineForm> compile_form(const std::string& form_text);

// The named groups of a compiled form as (name, index), in index order.
std::vector<GroupName> group_names(const EngineForm& form);

// The payload of a Pattern value, and its source text (as the caller wrote it).
const RePattern& pattern_of(const py::PyValue& pattern);
const std::string& pattern_source(const py::PyValue& pattern);

// ---------------------------------------------------------------------------------
// Operations

// Where a match may lie: starting at the position (match), anywhere from it (search), or
// from it to the end of the subject (fullmatch).
enum class MatchMode : std::uint8_t { Match, Search, FullMatch };

// A match of a Str subject from a character position: a Match value, None, or an engine
// error. A negative position counts as 0, one past the end as the end.
py::Result<py::PyValue> match_op(const RePattern& pattern, MatchMode mode, const py::PyValue& subject,
                                 std::int64_t pos);

// The pieces of a text between matches (with the groups of each separator); a maxsplit
// of 0 or below means no limit.
py::Result<py::PyValue> split(const RePattern& pattern, std::string_view text, std::int64_t maxsplit);

// Every match of a Str subject replaced by a template (Str) or by str() of a function's
// result for the match (Function).
py::Result<py::PyValue> sub(const RePattern& pattern, const py::PyValue& repl, const py::PyValue& subject);

// Successive matches of the search form from the start of the text. After an empty match
// the next one may not be empty at the same position, but may start there (Python 3.7).
class CaptureScan {
 public:
  CaptureScan(const RePattern& pattern, std::string_view text);
  ~CaptureScan();
  CaptureScan(const CaptureScan&) = delete;
  CaptureScan& operator=(const CaptureScan&) = delete;
  // The next match, none at the end, or an engine error.
  py::Result<std::optional<CaptureRecord>> next();

 private:
  const RePattern& pattern_;
  std::string_view text_;
  struct MatchData;
  std::unique_ptr<MatchData> data_;
  std::size_t offset_ = 0;
  bool after_empty_ = false;
  bool done_ = false;
  bool checked_ = false;  // the text's UTF-8 has been checked by the engine
};

py::Result<std::optional<CaptureRecord>> next_capture(CaptureScan& scan);
py::Result<std::vector<CaptureRecord>> captures_all(const RePattern& pattern, std::string_view text);

// ---------------------------------------------------------------------------------
// Match values

py::PyValue new_match(const RePattern& pattern, const py::PyValue& subject, CaptureRecord record);
const ReMatch& match_of(const py::PyValue& match);

// The text of group `number` of a record (empty when it did not take part), or
// "invalid group reference {}" when the number is above the group count.
py::Result<std::string> group_text(std::size_t groups, const CaptureRecord& record, std::string_view subject,
                                   std::size_t number);

// A group's text by a Str name or an Int number: a new Str, None when it did not take
// part, Index for an unknown key.
py::Result<py::PyValue> match_group(const py::PyValue& match, const py::PyValue& key);

// The whole match: its span in characters from the start of the subject, and its text.
struct MatchSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
};
MatchSpan whole_match(const py::PyValue& match);

// ---------------------------------------------------------------------------------
// Method entry points (the receiver is a Pattern or a Match value)

// sub, match, search and split; any other name fails Unsupported "re.{}".
py::Result<py::PyValue> pattern_method(const py::PyValue& pattern, std::string_view name,
                                       std::span<const py::PyValue> args);

// group, groups, start, end and span; any other name fails Unsupported "Match.{}".
py::Result<py::PyValue> match_method(const py::PyValue& match, std::string_view name,
                                     std::span<const py::PyValue> args);

}  // namespace pyre
