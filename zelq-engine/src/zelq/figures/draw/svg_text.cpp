/*
 * Fills element templates and appends them to figure bodies. fill_figure_text first rejects the
 * whole element when any number argument is not finite, then scans the template one character at a
 * time. Each brace group that read_placeholder accepts, and whose index names an argument, is
 * replaced by that argument; every other character is copied as it stands. read_placeholder shares
 * next_index with the scan, so an unnumbered "{}" always takes the slot after the one before it,
 * whether that one was numbered or not. append_element only appends the filled text, so a rejected
 * element adds nothing.
 */
#include "zelq/figures/draw/svg_text.hpp"

#include <cmath>
#include <vector>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"

namespace figures {
namespace {

// One parsed slot: the argument it takes and, for a number, its decimals.
struct Placeholder {
  std::size_t index = 0;
  int precision = -1;  // -1: shortest form
};

// Reads the inside of one "{...}" (without the braces); none when it is not a placeholder.
bool read_placeholder(std::string_view inside, std::size_t& next_index, Placeholder& out) {
  // With no colon, substr(0, npos) takes the whole inside as the number, and the spec check below
  // is skipped.
  std::size_t colon = inside.find(':');
  std::string_view number = inside.substr(0, colon);
  if (number.empty()) {
    out.index = next_index;
  } else {
    std::size_t value = 0;
    for (char c : number) {
      if (!ascii::is_digit(c)) return false;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    out.index = value;
  }
  // This runs after a numbered slot too, so "{2}{}" takes arguments 2 and then 3.
  next_index = out.index + 1;
  out.precision = -1;
  if (colon != std::string_view::npos) {
    std::string_view spec = inside.substr(colon + 1);
    // The spec must be '.' followed by at least one digit, so "{:.}" and "{:x}" stay literal text.
    if (spec.size() < 2 || spec[0] != '.') return false;
    int digits = 0;
    for (char c : spec.substr(1)) {
      if (!ascii::is_digit(c)) return false;
      digits = digits * 10 + (c - '0');
    }
    out.precision = digits;
  }
  return true;
}

}  // namespace

std::string fill_figure_text(std::string_view tmpl, std::initializer_list<FigureTextArg> args) {
  std::vector<FigureTextArg> list(args);
  for (const FigureTextArg& arg : list) {
    if (arg.is_number() && !std::isfinite(arg.number())) return {};
  }
  std::string out;
  out.reserve(tmpl.size() + 16 * list.size());
  std::size_t next_index = 0;
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    char c = tmpl[pos];
    // The first '}' after '{' closes the group. In "{{}" the group "{" is rejected, its '{' is
    // copied, and the scan then reads "{}" from the next character.
    std::size_t close = c == '{' ? tmpl.find('}', pos) : std::string_view::npos;
    Placeholder slot;
    if (close == std::string_view::npos ||
        !read_placeholder(tmpl.substr(pos + 1, close - pos - 1), next_index, slot) ||
        slot.index >= list.size()) {
      out += c;
      ++pos;
      continue;
    }
    const FigureTextArg& arg = list[slot.index];
    if (!arg.is_number()) {
      out += arg.text();
    } else if (slot.precision < 0) {
      out += numtext::shortest(arg.number());
    } else {
      out += numtext::fixed(arg.number(), slot.precision);
    }
    pos = close + 1;
  }
  return out;
}

void append_element(std::string& body, std::string_view tmpl,
                    std::initializer_list<FigureTextArg> args) {
  body += fill_figure_text(tmpl, args);
}

}  // namespace figures
