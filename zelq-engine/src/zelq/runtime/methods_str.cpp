// The methods of Str values.
//
//   case mapping      upper, lower, title
//   trimming          strip, lstrip, rstrip
//   splitting         split, join
//   searching         find, index, count
//   padding           zfill, ljust, rjust, center
//   table             the name table of the family
//
// Every position, width and count is in characters; searches run over the UTF-8 bytes
// (a match of valid UTF-8 in valid UTF-8 always lies on character boundaries) and turn
// the offset found into a character position.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/strings.hpp"

namespace py {
namespace {

const std::string& text_of(const PyValue& receiver) { return receiver.as_str(); }

// ---------------------------------------------------------------------------------
// Case mapping

Result<PyValue> str_upper(const PyValue& receiver, const MethodArgs&) {
  return new_str(uni::to_upper(text_of(receiver)));
}

Result<PyValue> str_lower(const PyValue& receiver, const MethodArgs&) {
  return new_str(uni::to_lower(text_of(receiver)));
}

constexpr char32_t capital_sigma = U'\u03A3';
constexpr char32_t final_sigma = U'\u03C2';

// Unicode's Final_Sigma context: a cased letter before the sigma (case-ignorable
// characters skipped) and none after it.
bool is_final_sigma(std::u32string_view text, std::size_t position) {
  bool cased_before = false;
  for (std::size_t i = position; i-- > 0;) {
    if (uni::is_case_ignorable(text[i])) continue;
    cased_before = uni::is_cased(text[i]);
    break;
  }
  if (!cased_before) return false;
  for (std::size_t i = position + 1; i < text.size(); ++i) {
    if (uni::is_case_ignorable(text[i])) continue;
    return !uni::is_cased(text[i]);
  }
  return true;
}

// One piece of title(): the first character upper-cased (full upper-case mapping, not
// title case), the rest lower-cased in the context of the piece.
void append_title_piece(std::u32string& out, std::u32string_view piece) {
  if (piece.empty()) return;
  out += uni::upper_of(piece[0]);
  for (std::size_t i = 1; i < piece.size(); ++i) {
    if (piece[i] == capital_sigma && is_final_sigma(piece, i)) {
      out += final_sigma;
    } else {
      out += uni::lower_of(piece[i]);
    }
  }
}

// Words are cut at U+0020 only, so "hello-world" gives "Hello-world" and the spaces
// (leading, trailing, repeated) stay where they were.
Result<PyValue> str_title(const PyValue& receiver, const MethodArgs&) {
  const std::u32string s = uni::decode_valid(text_of(receiver));
  std::u32string out;
  std::size_t piece_start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != U' ') continue;
    append_title_piece(out, std::u32string_view(s).substr(piece_start, i - piece_start));
    if (i < s.size()) out += U' ';
    piece_start = i + 1;
  }
  return new_str(uni::encode(out));
}

// ---------------------------------------------------------------------------------
// Trimming

enum class TrimSide { Both, Start, End };

std::u32string_view trim_set(std::u32string_view s, std::u32string_view set, TrimSide side) {
  auto in_set = [set](char32_t c) { return set.find(c) != std::u32string_view::npos; };
  std::size_t begin = 0;
  std::size_t end = s.size();
  if (side != TrimSide::End) {
    while (begin < end && in_set(s[begin])) ++begin;
  }
  if (side != TrimSide::Start) {
    while (end > begin && in_set(s[end - 1])) --end;
  }
  return s.substr(begin, end - begin);
}

Result<PyValue> trim(const PyValue& receiver, const MethodArgs& args, TrimSide side) {
  const std::string& s = text_of(receiver);
  if (args.count() == 0) {
    switch (side) {
      case TrimSide::Both: return new_str(uni::trim(s));
      case TrimSide::Start: return new_str(uni::trim_start(s));
      case TrimSide::End: return new_str(uni::trim_end(s));
    }
  }
  const std::string chars = TRY(str_arg(args.args, 0));
  const std::u32string decoded = uni::decode_valid(s);
  return new_str(uni::encode(trim_set(decoded, uni::decode_valid(chars), side)));
}

Result<PyValue> str_strip(const PyValue& receiver, const MethodArgs& args) {
  return trim(receiver, args, TrimSide::Both);
}
Result<PyValue> str_lstrip(const PyValue& receiver, const MethodArgs& args) {
  return trim(receiver, args, TrimSide::Start);
}
Result<PyValue> str_rstrip(const PyValue& receiver, const MethodArgs& args) {
  return trim(receiver, args, TrimSide::End);
}

// ---------------------------------------------------------------------------------
// Splitting and joining

std::vector<PyValue> split_at_white_space(std::string_view s) {
  const std::u32string chars = uni::decode_valid(s);
  std::vector<PyValue> pieces;
  std::size_t i = 0;
  while (i < chars.size()) {
    while (i < chars.size() && uni::is_white_space(chars[i])) ++i;
    const std::size_t start = i;
    while (i < chars.size() && !uni::is_white_space(chars[i])) ++i;
    if (i > start) pieces.push_back(new_str(uni::encode(std::u32string_view(chars).substr(start, i - start))));
  }
  return pieces;
}

// The empty separator matches at every character boundary, both ends included, so
// "abc" gives "", "a", "b", "c", "".
std::vector<PyValue> split_at_every_boundary(std::string_view s) {
  std::vector<PyValue> pieces{new_str("")};
  for (char32_t c : uni::decode_valid(s)) pieces.push_back(new_str(string_from_chars(std::u32string_view(&c, 1))));
  pieces.push_back(new_str(""));
  return pieces;
}

std::vector<PyValue> split_at(std::string_view s, std::string_view separator) {
  std::vector<PyValue> pieces;
  std::size_t start = 0;
  for (std::size_t found = s.find(separator); found != std::string_view::npos; found = s.find(separator, start)) {
    pieces.push_back(new_str(s.substr(start, found - start)));
    start = found + separator.size();
  }
  pieces.push_back(new_str(s.substr(start)));
  return pieces;
}

// There is no maxsplit: a second argument is never read.
Result<PyValue> str_split(const PyValue& receiver, const MethodArgs& args) {
  const std::string& s = text_of(receiver);
  if (args.count() == 0) return new_list(split_at_white_space(s));
  const std::string separator = TRY(str_arg(args.args, 0));
  if (separator.empty()) return new_list(split_at_every_boundary(s));
  return new_list(split_at(s, separator));
}

Result<PyValue> str_join(const PyValue& receiver, const MethodArgs& args) {
  const std::vector<PyValue> items = TRY(iterate(args.args[0]));
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].is_str()) return PyError::type(text::str_required);
    if (i > 0) out += text_of(receiver);
    out += items[i].as_str();
  }
  return new_str(out);
}

// ---------------------------------------------------------------------------------
// Searching

// The text a search covers and where it begins; none when the start lies past the end.
Result<std::optional<StrWindow>> search_window(std::string_view s, const MethodArgs& args) {
  if (args.count() < 2) return std::optional<StrWindow>(StrWindow{s, 0});
  return str_window(s, args.args);
}

struct Search {
  std::string sub;
  std::optional<StrWindow> window;
};

Result<Search> read_search(const PyValue& receiver, const MethodArgs& args) {
  std::string sub = TRY(str_arg(args.args, 0));
  std::optional<StrWindow> window = TRY(search_window(text_of(receiver), args));
  return Search{std::move(sub), window};
}

// Character position of the first occurrence counted from the start of s, or none.
std::optional<std::int64_t> first_position(const Search& search) {
  if (!search.window) return std::nullopt;
  const std::size_t found = search.window->text.find(search.sub);
  if (found == std::string_view::npos) return std::nullopt;
  return static_cast<std::int64_t>(search.window->start + char_index(search.window->text, found));
}

Result<PyValue> str_find(const PyValue& receiver, const MethodArgs& args) {
  const Search search = TRY(read_search(receiver, args));
  return PyValue::integer(first_position(search).value_or(-1));
}

Result<PyValue> str_index(const PyValue& receiver, const MethodArgs& args) {
  const Search search = TRY(read_search(receiver, args));
  const std::optional<std::int64_t> position = first_position(search);
  if (!position) return PyError::value(text::substring_not_found);
  return PyValue::integer(*position);
}

// Non-overlapping occurrences from the left; the empty text occurs at every boundary.
Result<PyValue> str_count(const PyValue& receiver, const MethodArgs& args) {
  const Search search = TRY(read_search(receiver, args));
  if (!search.window) return PyValue::integer(0);
  const std::string_view text = search.window->text;
  if (search.sub.empty()) return PyValue::integer(static_cast<std::int64_t>(uni::char_count(text) + 1));
  std::int64_t count = 0;
  for (std::size_t found = text.find(search.sub); found != std::string_view::npos;
       found = text.find(search.sub, found + search.sub.size())) {
    ++count;
  }
  return PyValue::integer(count);
}

// ---------------------------------------------------------------------------------
// Padding

// A padded text is built in memory at once; a width beyond this many bytes of result is
// refused as an overflow rather than attempted.
constexpr std::size_t max_padded_bytes = std::size_t{1} << 28;

// Width minus the text's character count, or 0 when the text is already as wide.
std::int64_t padding_needed(std::string_view s, std::int64_t width) {
  const auto n = static_cast<std::int64_t>(uni::char_count(s));
  return width > n ? width - n : 0;
}

// `times` copies of a fill unit, refused when they and the rest of the result
// (other_bytes) would pass the size limit.
Result<std::string> repeat(std::string_view unit, std::int64_t times, std::size_t other_bytes) {
  if (times <= 0) return std::string();
  if (other_bytes > max_padded_bytes ||
      static_cast<std::uint64_t>(times) > (max_padded_bytes - other_bytes) / unit.size()) {
    return PyError::overflow();
  }
  std::string out;
  out.reserve(unit.size() * static_cast<std::size_t>(times));
  for (std::int64_t i = 0; i < times; ++i) out += unit;
  return out;
}

Result<PyValue> str_zfill(const PyValue& receiver, const MethodArgs& args) {
  const std::string& s = text_of(receiver);
  const std::int64_t width = TRY(to_i64(args.args[0]));
  const std::int64_t pad = padding_needed(s, width);
  if (pad == 0) return new_str(s);
  const std::string zeros = TRY(repeat("0", pad, s.size()));
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) return new_str(s.substr(0, 1) + zeros + s.substr(1));
  return new_str(zeros + s);
}

enum class Justify { Left, Right, Center };

// The fill is the first character of the second argument, a space when there is none or
// it is empty.
Result<std::string> fill_character(const MethodArgs& args) {
  if (args.count() < 2) return std::string(" ");
  const std::string fill = TRY(str_arg(args.args, 1));
  if (fill.empty()) return std::string(" ");
  return std::string(fill.substr(0, uni::byte_offset(fill, 1)));
}

Result<PyValue> justify(const PyValue& receiver, const MethodArgs& args, Justify how) {
  const std::string& s = text_of(receiver);
  const std::int64_t width = TRY(to_i64(args.args[0]));
  const std::string fill = TRY(fill_character(args));
  const std::int64_t pad = padding_needed(s, width);
  if (pad == 0) return new_str(s);
  std::int64_t left = 0;
  switch (how) {
    case Justify::Left: left = 0; break;
    case Justify::Right: left = pad; break;
    // CPython's rule: the extra fill goes left when both pad and width are odd.
    case Justify::Center: left = pad / 2 + ((pad & width & 1) != 0 ? 1 : 0); break;
  }
  const std::string before = TRY(repeat(fill, left, s.size()));
  const std::string after = TRY(repeat(fill, pad - left, s.size() + before.size()));
  return new_str(before + s + after);
}

Result<PyValue> str_ljust(const PyValue& receiver, const MethodArgs& args) {
  return justify(receiver, args, Justify::Left);
}
Result<PyValue> str_rjust(const PyValue& receiver, const MethodArgs& args) {
  return justify(receiver, args, Justify::Right);
}
Result<PyValue> str_center(const PyValue& receiver, const MethodArgs& args) {
  return justify(receiver, args, Justify::Center);
}

// ---------------------------------------------------------------------------------
// Table

constexpr MethodDef str_method_table[] = {
    {"upper", 0, 0, str_upper},
    {"lower", 0, 0, str_lower},
    {"title", 0, 0, str_title},
    {"strip", 0, 1, str_strip},
    {"lstrip", 0, 1, str_lstrip},
    {"rstrip", 0, 1, str_rstrip},
    {"split", 0, 1, str_split},
    {"join", 1, 1, str_join, text::missing_join_argument},
    {"find", 1, 2, str_find},
    {"index", 1, 2, str_index},
    {"count", 1, 2, str_count},
    {"zfill", 1, 1, str_zfill, text::missing_zfill_argument},
    {"ljust", 1, 2, str_ljust, text::missing_width},
    {"rjust", 1, 2, str_rjust, text::missing_width},
    {"center", 1, 2, str_center, text::missing_width},
};

constexpr MethodFamily str_family{str_method_table, text::unknown_str_method, text::missing_argument};

}  // namespace

const MethodFamily& str_methods() { return str_family; }

}  // namespace py
