/*
 * Fills each "{}" pair of a template with the next argument, left to right, and copies every other
 * character; also joins texts with a separator between each two.
 */
#include "zelq/platform/msg.hpp"

namespace msg {

std::string fill_slots(std::string_view message_template, std::initializer_list<std::string_view> arguments) {
  std::string out;
  out.reserve(message_template.size() + 16);
  auto next = arguments.begin();
  for (size_t i = 0; i < message_template.size(); ++i) {
    // A lone '{', or a slot with no argument left, is copied as is: fill_slots("{} of {}", {"3"})
    // gives "3 of {}".
    if (message_template[i] == '{' && i + 1 < message_template.size() && message_template[i + 1] == '}' &&
        next != arguments.end()) {
      out += *next++;
      ++i;
    } else {
      out += message_template[i];
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    out += texts[i];
  }
  return out;
}

}  // namespace msg
