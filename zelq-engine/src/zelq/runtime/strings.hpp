#pragma once
// Text helpers shared by the string methods and by the figure labels. Positions count
// characters (Unicode scalar values), never bytes.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelq/runtime/value.hpp"

namespace py {

// The text without its trailing White_Space characters.
std::string trim_end(std::string_view text);

// The UTF-8 text of a sequence of characters, in order.
std::string string_from_chars(std::u32string_view characters);

// The number of characters before a byte offset of valid UTF-8 text.
std::size_t char_index(std::string_view text, std::size_t byte_offset);

// The part of s that a search with a start argument covers: the text from the start
// character to the end, and that character's position.
struct StrWindow {
  std::string_view text;
  std::size_t start = 0;
};

// Reads the second argument as the start of a search: None covers all of s; an integer
// k covers s from character k (a negative k counts from the end, clamped at 0); a start
// past the end gives no window. Integer conversion errors pass on.
Result<std::optional<StrWindow>> str_window(std::string_view s, std::span<const PyValue> args);

}  // namespace py
