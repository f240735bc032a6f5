#pragma once
// Message templates: fills each "{}" slot of a template with the next argument, in
// order (g++ 12 has no <format>). Arguments are texts or integers; a slot without an
// argument is kept as "{}", and arguments without a slot are dropped. Also the joining of
// a list of texts that messages and descriptions name.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace msg {

std::string fill_slots(std::string_view message_template, std::initializer_list<std::string_view> arguments);

inline std::string_view as_text(std::string_view text) { return text; }
inline std::string_view as_text(const std::string& text) { return text; }
inline std::string_view as_text(const char* text) { return text; }
template <std::integral Integer>
  requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
std::string as_text(Integer value) {
  return std::to_string(value);
}

template <class... Arguments>
std::string fill(std::string_view message_template, const Arguments&... arguments) {
  // Integers become temporary texts that live until the end of the full expression.
  return fill_slots(message_template, {std::string_view(as_text(arguments))...});
}

// The texts in order with the separator between each two: {"a", "b"} and ", " give "a, b".
std::string joined(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace msg
