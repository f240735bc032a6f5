// The re module over PCRE2.
//
//   Engine contexts        per-thread compile and match contexts (newline LF, match limit)
//   Translation            Python pattern syntax into PCRE2 syntax
//   Compilation and cache  four forms per pattern, one cache per thread
//   Running the engine     one match from an offset, and successive matches
//   Operations             match_op, split, sub and template expansion
//   Match values           groups, character spans, Match methods
//   Method entry points    Pattern methods by name
//   Kind tables            what the value layer asks of Pattern and Match values
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "zelq/runtime/re.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/thread_cache.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/text.hpp"

namespace pyre {

using py::PyError;
using py::PyValue;
using py::Result;
using py::Status;

PyError re_error(std::string_view message) { return PyError::other(msg::fill(py::text::re_error, message)); }

void EngineForm::Free::operator()(pcre2_real_code_8* code) const { pcre2_code_free(code); }

// ---------------------------------------------------------------------------------
// Engine contexts

namespace {

// A catastrophic pattern stops with an error after this many backtracking steps.
constexpr std::uint32_t max_match_steps = 1'000'000;

std::string engine_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return msg::fill(py::text::re_engine_error, code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

struct EngineContexts {
  EngineContexts() : compile(pcre2_compile_context_create(nullptr)), match(pcre2_match_context_create(nullptr)) {
    if (compile == nullptr || match == nullptr) zelq::stop_thread(py::text::no_engine_contexts);
    // Python's "." excludes only "\n".
    pcre2_set_newline(compile, PCRE2_NEWLINE_LF);
    pcre2_set_match_limit(match, max_match_steps);
  }
  ~EngineContexts() {
    pcre2_compile_context_free(compile);
    pcre2_match_context_free(match);
  }
  EngineContexts(const EngineContexts&) = delete;
  EngineContexts& operator=(const EngineContexts&) = delete;
  pcre2_compile_context* compile;
  pcre2_match_context* match;
};

EngineContexts& engine_contexts() {
  thread_local EngineContexts contexts;
  return contexts;
}

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataFree>;

MatchDataPtr new_match_data(const EngineForm& form) {
  MatchDataPtr data(pcre2_match_data_create_from_pattern(form.code(), nullptr));
  if (!data) zelq::stop_thread(py::text::no_match_data);
  return data;
}

// ---------------------------------------------------------------------------------
// Translation

bool all_digits(std::string_view text) {
  for (char c : text)
    if (!ascii::is_digit(c)) return false;
  return true;
}

// The text between "{" and the next "}" reads as a counted repetition: n, n, / n,m / ,m.
// The scan stops at the first character that cannot belong to one, so that a pattern
// full of "{" stays linear.
bool is_repetition(std::string_view pattern, std::size_t open, std::size_t close) {
  std::size_t low_digits = 0;
  std::size_t high_digits = 0;
  bool comma = false;
  for (std::size_t i = open + 1; i < close; ++i) {
    const char c = pattern[i];
    if (c == ',' && !comma) {
      comma = true;
    } else if (ascii::is_digit(c)) {
      ++(comma ? high_digits : low_digits);
    } else {
      return false;
    }
  }
  return comma ? low_digits + high_digits > 0 : low_digits > 0;
}

// Python reads "\s" as the characters for which str.isspace() is true: the White_Space
// characters and the information separators U+001C to U+001F. The engine's own "\s" is
// another set (it takes U+180E and leaves the separators out), so the translation writes
// Python's set out as class members, and "\S" as the members of its complement.
struct SpaceMembers {
  std::string space;
  std::string non_space;
};

void append_code(std::string& out, char32_t c) {
  char digits[8];
  char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16).ptr;
  out += "\\x{";
  out.append(digits, end);
  out += '}';
}

void append_member(std::string& out, uni::CharRange range) {
  append_code(out, range.first);
  if (range.last == range.first) return;
  out += '-';
  append_code(out, range.last);
}

// The members of the union of the ranges, and of its complement up to U+10FFFF, with
// touching or overlapping ranges written as one.
SpaceMembers space_members_of(std::vector<uni::CharRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](uni::CharRange a, uni::CharRange b) { return a.first < b.first; });
  SpaceMembers members;
  char32_t next = 0;  // the first character not yet placed in either set
  for (std::size_t i = 0; i < ranges.size();) {
    uni::CharRange run = ranges[i++];
    while (i < ranges.size() && ranges[i].first <= run.last + 1) run.last = std::max(run.last, ranges[i++].last);
    append_member(members.space, run);
    if (next < run.first) append_member(members.non_space, {next, run.first - 1});
    next = run.last + 1;
  }
  append_member(members.non_space, {next, 0x10FFFF});
  return members;
}

const SpaceMembers& python_space() {
  static const SpaceMembers members = [] {
    std::vector<uni::CharRange> ranges(uni::white_space_ranges().begin(), uni::white_space_ranges().end());
    ranges.push_back({0x1C, 0x1F});
    return space_members_of(std::move(ranges));
  }();
  return members;
}

// "\s" or "\S" with Python's meaning: a class of its own outside a class, its members
// inside one.
void append_space_escape(std::string& out, bool negated, bool in_class) {
  const SpaceMembers& members = python_space();
  if (in_class) {
    out += negated ? members.non_space : members.space;
    return;
  }
  out += negated ? "[^" : "[";
  out += members.space;
  out += ']';
}

Result<std::string> translate(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 16);
  bool in_class = false;
  std::size_t next_close = std::string_view::npos;
  std::size_t close_search_from = 0;  // next_close is known for every "{" before this
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 == pattern.size()) return re_error(py::text::bad_escape_at_end);
      const char next = pattern[i + 1];
      // Python's \Z is the very end of the text, which the engine writes \z.
      if (next == 'Z' && !in_class) {
        out += "\\z";
      } else if (next == 's' || next == 'S') {
        append_space_escape(out, next == 'S', in_class);
      } else {
        out += '\\';
        out += next;
      }
      i += 2;
      continue;
    }
    if (in_class) {
      if (c == '[') {
        out += "\\[";  // Python reads a "[" in a class as a literal
      } else {
        out += c;
        if (c == ']') in_class = false;
      }
      ++i;
      continue;
    }
    switch (c) {
      case '$':
        // End of text, or just before a newline that ends the text.
        out += "(?:\\z|(?=\\n\\z))";
        ++i;
        break;
      case '[':
        out += '[';
        in_class = true;
        ++i;
        if (i < pattern.size() && pattern[i] == '^') {
          out += '^';
          ++i;
        }
        // A "]" first in a class is a member, not the end.
        if (i < pattern.size() && pattern[i] == ']') {
          out += "\\]";
          ++i;
        }
        break;
      case '{': {
        // One search for the next "}" serves every "{" before it.
        if (close_search_from <= i) {
          next_close = pattern.find('}', i + 1);
          close_search_from = next_close == std::string_view::npos ? pattern.size() : next_close;
        }
        if (next_close != std::string_view::npos && is_repetition(pattern, i, next_close)) {
          out += '{';
          if (pattern[i + 1] == ',') out += '0';
          out += pattern.substr(i + 1, next_close - i);
          i = next_close + 1;
        } else {
          out += "\\{";
          ++i;
        }
        break;
      }
      case '}':
        out += "\\}";
        ++i;
        break;
      default:
        out += c;
        ++i;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------
// Compilation and cache

// A thread compiles the same few patterns again and again; one that compiles many
// distinct ones keeps the last 512 it used, as Python does, rather than growing.
using PatternCache = zelq::ThreadCache<std::string, PyValue, 512>;

PatternCache& pattern_cache() {
  thread_local PatternCache cache;
  return cache;
}

}  // namespace

Result<EngineForm> compile_form(const std::string& form_text) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // \C could split a character, which Python has no way to write.
  constexpr std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(form_text.data()), form_text.size(), options,
                                   &error_code, &error_offset, engine_contexts().compile);
  if (code == nullptr) return re_error(engine_message(error_code));
  return EngineForm(code);
}

std::vector<GroupName> group_names(const EngineForm& form) {
  std::uint32_t count = 0;
  std::uint32_t entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(form.code(), PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(form.code(), PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(form.code(), PCRE2_INFO_NAMETABLE, &table);
  std::vector<GroupName> names;
  for (std::uint32_t k = 0; k < count; ++k) {
    // Each entry: the group index in two bytes, most significant first, then the name.
    const PCRE2_SPTR entry = table + static_cast<std::size_t>(k) * entry_size;
    const std::size_t index = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
    names.push_back({std::string(reinterpret_cast<const char*>(entry + 2)), index});
  }
  std::sort(names.begin(), names.end(), [](const GroupName& a, const GroupName& b) { return a.index < b.index; });
  return names;
}

void compiled(const PyValue& pattern) { pattern_cache().put(pattern_source(pattern), pattern); }

Result<PyValue> compile(std::string_view pattern_text) {
  if (const PyValue* kept = pattern_cache().find(pattern_text)) return *kept;

  const std::string translated = TRY(translate(pattern_text));
  EngineForm search = TRY(compile_form(translated));
  EngineForm match = TRY(compile_form("\\A(?:" + translated + ")"));
  EngineForm fullmatch = TRY(compile_form("\\A(?:" + translated + ")\\z"));
  EngineForm tail = TRY(compile_form("(?:" + translated + ")\\z"));

  std::uint32_t capture_count = 0;
  pcre2_pattern_info(search.code(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
  std::vector<GroupName> names = group_names(search);
  PyValue pattern = PyValue::from_block(
      py::Kind::Pattern, new RePattern(std::move(search), std::move(match), std::move(fullmatch), std::move(tail),
                                       std::string(pattern_text), std::move(names), capture_count));
  compiled(pattern);
  return pattern;
}

const RePattern& pattern_of(const PyValue& pattern) {
  if (!pattern.is_pattern()) zelq::stop_thread(msg::fill(py::text::pattern_required, pattern.type_name()));
  return pattern.payload<RePattern>();
}

const std::string& pattern_source(const PyValue& pattern) { return pattern_of(pattern).pattern; }

// ---------------------------------------------------------------------------------
// Running the engine

namespace {

enum class Outcome { Matched, NoMatch };

// One run of a form from a byte offset; the text before the offset stays visible.
Result<Outcome> run(const EngineForm& form, std::string_view text, std::size_t offset, std::uint32_t options,
                    pcre2_match_data* data) {
  const int rc = pcre2_match(form.code(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, options,
                             data, engine_contexts().match);
  if (rc == PCRE2_ERROR_NOMATCH) return Outcome::NoMatch;
  if (rc < 0) return re_error(engine_message(rc));
  return Outcome::Matched;
}

CaptureRecord record_of(pcre2_match_data* data, std::size_t groups) {
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  const std::size_t pairs = pcre2_get_ovector_count(data);
  CaptureRecord record(groups + 1);
  for (std::size_t g = 0; g <= groups && g < pairs; ++g) {
    const PCRE2_SIZE start = ovector[2 * g];
    const PCRE2_SIZE end = ovector[2 * g + 1];
    if (start == PCRE2_UNSET || end == PCRE2_UNSET || start > end) continue;
    record[g] = {true, start, end};
  }
  return record;
}

std::size_t next_char_boundary(std::string_view text, std::size_t offset) {
  std::size_t next = offset + 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return next;
}

}  // namespace

struct CaptureScan::MatchData {
  MatchDataPtr data;
};

CaptureScan::CaptureScan(const RePattern& pattern, std::string_view text)
    : pattern_(pattern), text_(text), data_(new MatchData{new_match_data(pattern.search)}) {}

CaptureScan::~CaptureScan() = default;

Result<std::optional<CaptureRecord>> CaptureScan::next() {
  while (!done_) {
    std::uint32_t options = after_empty_ ? PCRE2_NOTEMPTY_ATSTART : 0;
    if (checked_) options |= PCRE2_NO_UTF_CHECK;
    const Outcome outcome = TRY(run(pattern_.search, text_, offset_, options, data_->data.get()));
    if (outcome == Outcome::NoMatch) {
      done_ = true;
      break;
    }
    checked_ = true;
    CaptureRecord record = record_of(data_->data.get(), pattern_.groups);
    const GroupSpan whole = record[0];
    // A match must move on: one that ends before the offset, or an empty one where the
    // last empty match was (possible only with \K), skips a character instead.
    if (!whole.matched || whole.end < offset_ || (after_empty_ && whole.end == offset_)) {
      if (offset_ >= text_.size()) {
        done_ = true;
        break;
      }
      offset_ = next_char_boundary(text_, offset_);
      after_empty_ = false;
      continue;
    }
    after_empty_ = whole.start == whole.end;
    offset_ = whole.end;
    return std::optional<CaptureRecord>(std::move(record));
  }
  return std::optional<CaptureRecord>();
}

Result<std::optional<CaptureRecord>> next_capture(CaptureScan& scan) { return scan.next(); }

Result<std::vector<CaptureRecord>> captures_all(const RePattern& pattern, std::string_view text) {
  CaptureScan scan(pattern, text);
  std::vector<CaptureRecord> records;
  while (true) {
    std::optional<CaptureRecord> record = TRY(next_capture(scan));
    if (!record) return records;
    records.push_back(std::move(*record));
  }
}

// ---------------------------------------------------------------------------------
// Operations

namespace {

// The compiled form of the mode, and its options, for a match from the byte offset.
std::pair<const EngineForm*, std::uint32_t> form_for(const RePattern& pattern, MatchMode mode, std::size_t offset) {
  if (offset == 0) {
    switch (mode) {
      case MatchMode::Match: return {&pattern.match, 0};
      case MatchMode::Search: return {&pattern.search, 0};
      case MatchMode::FullMatch: return {&pattern.fullmatch, 0};
    }
  }
  // \A holds only at the start of the text, so from a later offset the unanchored
  // forms run anchored at the offset: a match must start exactly there.
  switch (mode) {
    case MatchMode::Match: return {&pattern.search, PCRE2_ANCHORED};
    case MatchMode::Search: return {&pattern.search, 0};
    case MatchMode::FullMatch: return {&pattern.tail, PCRE2_ANCHORED};
  }
  return {&pattern.search, 0};
}

}  // namespace

Result<PyValue> match_op(const RePattern& pattern, MatchMode mode, const PyValue& subject, std::int64_t pos) {
  const std::string_view text = subject.as_str();
  const std::size_t offset = pos <= 0 ? 0 : uni::byte_offset(text, static_cast<std::size_t>(pos));
  const auto [form, options] = form_for(pattern, mode, offset);
  MatchDataPtr data = new_match_data(*form);
  const Outcome outcome = TRY(run(*form, text, offset, options, data.get()));
  if (outcome == Outcome::NoMatch) return PyValue::none();
  return new_match(pattern, subject, record_of(data.get(), pattern.groups));
}

Result<PyValue> split(const RePattern& pattern, std::string_view text, std::int64_t maxsplit) {
  const std::vector<CaptureRecord> records = TRY(captures_all(pattern, text));
  std::vector<PyValue> pieces;
  std::size_t previous_end = 0;
  std::int64_t used = 0;
  for (const CaptureRecord& record : records) {
    if (maxsplit > 0 && used >= maxsplit) break;
    ++used;
    pieces.push_back(py::new_str(text.substr(previous_end, record[0].start - previous_end)));
    for (std::size_t g = 1; g < record.size(); ++g) {
      const GroupSpan& group = record[g];
      pieces.push_back(group.matched ? py::new_str(text.substr(group.start, group.end - group.start))
                                     : PyValue::none());
    }
    previous_end = record[0].end;
  }
  pieces.push_back(py::new_str(text.substr(previous_end)));
  return py::new_list(std::move(pieces));
}

namespace {

struct TemplateContext {
  const RePattern& pattern;
  const CaptureRecord& record;
  std::string_view subject;
};

Status append_group(const TemplateContext& context, std::size_t number, std::string& out) {
  out += TRY(group_text(context.pattern.groups, context.record, context.subject, number));
  return {};
}

// "+digits" or "digits" that fits in 64 bits.
std::optional<std::uint64_t> group_number(std::string_view name) {
  if (name.starts_with('+')) name.remove_prefix(1);
  if (name.empty() || !all_digits(name)) return std::nullopt;
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return number;
}

// \g<name> or \g<number>, starting at the backslash; returns the index after the ">".
Result<std::size_t> expand_named_reference(const TemplateContext& context, std::string_view text,
                                           std::size_t backslash, std::string& out) {
  const std::size_t close = text.find('>', backslash);
  if (close == std::string_view::npos) return re_error(py::text::missing_closing_angle);
  // The character right after "g" stands for the "<", whatever it is.
  const std::size_t name_start = backslash + 3;
  if (name_start > close) return re_error(py::text::missing_opening_angle);
  const std::string_view name = text.substr(name_start, close - name_start);
  if (const std::optional<std::uint64_t> number = group_number(name)) {
    TRY(append_group(context, *number, out));
    return close + 1;
  }
  for (const GroupName& group : context.pattern.group_names) {
    if (group.name == name) {
      TRY(append_group(context, group.index, out));
      return close + 1;
    }
  }
  return re_error(msg::fill(py::text::unknown_group_name, name));
}

char control_escape(char letter) {
  switch (letter) {
    case 'a': return '\a';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return 0;
  }
}

Status expand_template(const TemplateContext& context, std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char next = text[i + 1];
    if (ascii::is_digit(next)) {
      std::size_t number = static_cast<std::size_t>(next - '0');
      i += 2;
      if (i < text.size() && ascii::is_digit(text[i])) number = number * 10 + static_cast<std::size_t>(text[i++] - '0');
      TRY(append_group(context, number, out));
    } else if (next == '\\') {
      out += '\\';
      i += 2;
    } else if (control_escape(next) != 0) {
      out += control_escape(next);
      i += 2;
    } else if (next == 'g') {
      i = TRY(expand_named_reference(context, text, i, out));
    } else if (ascii::is_letter(next)) {
      return re_error(msg::fill(py::text::bad_escape, std::string(1, next)));
    } else {
      // Punctuation or a non-ASCII character stays as written, backslash included.
      out += '\\';
      ++i;
    }
  }
  return {};
}

}  // namespace

Result<PyValue> sub(const RePattern& pattern, const PyValue& repl, const PyValue& subject) {
  const std::string_view text = subject.as_str();
  const std::vector<CaptureRecord> records = TRY(captures_all(pattern, text));
  std::string out;
  std::size_t previous_end = 0;
  for (const CaptureRecord& record : records) {
    out += text.substr(previous_end, record[0].start - previous_end);
    if (repl.is_str()) {
      TRY(expand_template(TemplateContext{pattern, record, text}, repl.as_str(), out));
    } else if (repl.is_function()) {
      const PyValue argument = new_match(pattern, subject, record);
      const PyValue replacement = TRY(repl.payload<py::FunctionBlock>().body(std::span<const PyValue>(&argument, 1)));
      out += py::to_str(replacement);
    } else {
      return PyError::type(py::text::repl_type);
    }
    previous_end = record[0].end;
  }
  out += text.substr(previous_end);
  return py::new_str(out);
}

// ---------------------------------------------------------------------------------
// Match values

PyValue new_match(const RePattern& pattern, const PyValue& subject, CaptureRecord record) {
  return PyValue::from_block(py::Kind::Match, new ReMatch(std::move(record), pattern.group_names, subject));
}

const ReMatch& match_of(const PyValue& match) {
  if (!match.is_match()) zelq::stop_thread(msg::fill(py::text::match_required, match.type_name()));
  return match.payload<ReMatch>();
}

Result<std::string> group_text(std::size_t groups, const CaptureRecord& record, std::string_view subject,
                               std::size_t number) {
  if (number > groups) return re_error(msg::fill(py::text::invalid_group_reference, number));
  const GroupSpan& group = record[number];
  if (!group.matched) return std::string();
  return std::string(subject.substr(group.start, group.end - group.start));
}

namespace {

// The group that a key names (Str) or numbers (Int); Index for anything else.
Result<std::size_t> resolve_group(const ReMatch& match, const PyValue& key) {
  if (key.is_str()) {
    for (const GroupName& group : match.group_names)
      if (group.name == key.as_str()) return group.index;
    return PyError::index();
  }
  if (key.is_int() && key.as_int() >= 0 && static_cast<std::uint64_t>(key.as_int()) <= match.groups())
    return static_cast<std::size_t>(key.as_int());
  return PyError::index();
}

PyValue group_value(const ReMatch& match, std::size_t number, const PyValue& absent) {
  const GroupSpan& group = match.spans[number];
  if (!group.matched) return absent;
  return py::new_str(match.subject_text().substr(group.start, group.end - group.start));
}

std::int64_t char_position(const ReMatch& match, std::size_t byte_offset) {
  return static_cast<std::int64_t>(uni::char_count(match.subject_text().substr(0, byte_offset)));
}

enum class SpanPart { Start, End, Both };

PyValue span_value(const ReMatch& match, std::size_t number, SpanPart part) {
  const GroupSpan& group = match.spans[number];
  const std::int64_t start = group.matched ? char_position(match, group.start) : -1;
  const std::int64_t end = group.matched ? char_position(match, group.end) : -1;
  switch (part) {
    case SpanPart::Start: return PyValue::integer(start);
    case SpanPart::End: return PyValue::integer(end);
    case SpanPart::Both: return py::new_tuple({PyValue::integer(start), PyValue::integer(end)});
  }
  return PyValue::none();
}

}  // namespace

Result<PyValue> match_group(const PyValue& match, const PyValue& key) {
  const ReMatch& payload = match_of(match);
  return group_value(payload, TRY(resolve_group(payload, key)), PyValue::none());
}

MatchSpan whole_match(const PyValue& match) {
  const ReMatch& payload = match_of(match);
  const GroupSpan& whole = payload.spans[0];
  return {static_cast<std::size_t>(char_position(payload, whole.start)),
          static_cast<std::size_t>(char_position(payload, whole.end)),
          std::string(payload.subject_text().substr(whole.start, whole.end - whole.start))};
}

Result<PyValue> match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args) {
  const ReMatch& payload = match_of(match);
  if (name == "group") {
    if (args.empty()) return group_value(payload, 0, PyValue::none());
    if (args.size() == 1) return match_group(match, args[0]);
    std::vector<PyValue> texts;
    for (const PyValue& key : args) texts.push_back(TRY(match_group(match, key)));
    return py::new_tuple(std::move(texts));
  }
  if (name == "groups") {
    const PyValue absent = args.empty() ? PyValue::none() : args[0];
    std::vector<PyValue> texts;
    for (std::size_t g = 1; g <= payload.groups(); ++g) texts.push_back(group_value(payload, g, absent));
    return py::new_tuple(std::move(texts));
  }
  const SpanPart part = name == "start" ? SpanPart::Start : name == "end" ? SpanPart::End : SpanPart::Both;
  if (name == "start" || name == "end" || name == "span") {
    const std::size_t number = args.empty() ? 0 : TRY(resolve_group(payload, args[0]));
    return span_value(payload, number, part);
  }
  return PyError::unsupported(msg::fill(py::text::unknown_match_method, name));
}

// ---------------------------------------------------------------------------------
// Method entry points

Result<PyValue> pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args) {
  const RePattern& compiled_pattern = pattern_of(pattern);
  const bool known = name == "sub" || name == "match" || name == "search" || name == "split";
  if (!known) return PyError::unsupported(msg::fill(py::text::unknown_re_function, name));
  const std::size_t needed = name == "sub" ? 2 : 1;
  if (args.size() < needed) return PyError::type(msg::fill(py::text::missing_re_arguments, name));
  const PyValue& subject = name == "sub" ? args[1] : args[0];
  if (!subject.is_str()) return PyError::type(py::text::str_required);
  if (name == "sub") return sub(compiled_pattern, args[0], subject);
  const std::int64_t number = args.size() > 1 ? TRY(py::to_i64(args[1])) : 0;
  if (name == "split") return split(compiled_pattern, subject.as_str(), number);
  // Patterns offer no fullmatch method: "match" and "search" are left.
  return match_op(compiled_pattern, name == "match" ? MatchMode::Match : MatchMode::Search, subject, number);
}

}  // namespace pyre

// ---------------------------------------------------------------------------------
// The tables of the Pattern and Match kinds. Both are always true, equal to nothing and
// written to JSON as null: the empty slots.

namespace py {

constinit const KindOps pattern_ops{
    .repr = [](const PyValue& v) { return msg::fill("re.compile({})", str_repr(pyre::pattern_source(v))); },
    .call_method = pyre::pattern_method,
};

constinit const KindOps match_ops{
    .repr =
        [](const PyValue& v) {
          pyre::MatchSpan span = pyre::whole_match(v);
          return msg::fill("<re.Match object; span=({}, {}), match={}>", span.start, span.end, str_repr(span.text));
        },
    .getitem = pyre::match_group,
    .call_method = pyre::match_method,
};

}  // namespace py
