/*
 * Maps between character positions and UTF-8 byte offsets through the platform Unicode helpers.
 * String methods can then take Python character indices while slicing bytes.
 */
#include "zelq/runtime/strings.hpp"

#include <algorithm>
#include <cstdint>

#include "zelq/platform/unicode.hpp"

namespace py {

std::string trim_end(std::string_view text) { return std::string(uni::trim_end(text)); }

std::string string_from_chars(std::u32string_view characters) { return uni::encode(characters); }

std::size_t char_index(std::string_view text, std::size_t byte_offset) {
  // Clamping to the text size makes an offset past the end count every character.
  return uni::char_count(text.substr(0, std::min(byte_offset, text.size())));
}

Result<std::optional<StrWindow>> str_window(std::string_view s, std::span<const PyValue> args) {
  // The caller must pass at least two arguments, because index 1 is read without a check.
  const PyValue& start_arg = args[1];
  if (start_arg.is_none()) return std::optional<StrWindow>(StrWindow{s, 0});
  const std::int64_t start = TRY(to_i64(start_arg));
  const auto n = static_cast<std::int64_t>(uni::char_count(s));
  std::int64_t position = start;
  // With n = 5, a start of -2 becomes 3 and a start of -9 becomes 0.
  if (position < 0) position = std::max<std::int64_t>(0, n + position);
  // A position equal to n still gives a window: an empty one at the end of s.
  if (position > n) return std::optional<StrWindow>();
  const std::size_t offset = uni::byte_offset(s, static_cast<std::size_t>(position));
  return std::optional<StrWindow>(StrWindow{s.substr(offset), static_cast<std::size_t>(position)});
}

}  // namespace py
