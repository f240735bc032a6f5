/*
 * Reads SVG numbers, number lists and path data by scanning a string with a cursor that the
 * helpers advance in place. number_end only finds where a number's text ends; read_number skips
 * separators before it and parses it with numtext::parse_double; read_numbers and read_path_data
 * call it until it fails. path_pieces walks the commands from read_path_data, keeping the current
 * point and the start of the current piece, and turns moves, lines and closings into polylines.
 * listed_points pairs up the numbers of a list.
 */
#include "velmor/compute/path_data.hpp"

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"

namespace compute {
namespace {

// White space as XML has it, which is what the attribute values hold, and the comma.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// Takes the cursor by reference, so callers continue from the first character that is not a
// separator.
void skip_separators(std::string_view text, std::size_t& at) {
  while (at < text.size() && is_separator(text[at])) ++at;
}

// The end of the digits from `at` on.
std::size_t after_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && ascii::is_digit(text[at])) ++at;
  return at;
}

// The end of the number that starts at `at`, as SVG writes numbers; `at` when none does.
std::size_t number_end(std::string_view text, std::size_t at) {
  // "-.5" passes: the sign is taken, there are no whole digits, and the fraction ends two past the
  // sign. "." and a lone "-" fail the check below and return `at`. "1." ends after the point.
  std::size_t end = at;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  const std::size_t whole_end = after_digits(text, end);
  std::size_t fraction_end = whole_end;
  if (fraction_end < text.size() && text[fraction_end] == '.') fraction_end = after_digits(text, fraction_end + 1);
  // Digits before the point or after it.
  if (whole_end == end && fraction_end <= whole_end + 1) return at;
  end = fraction_end;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponent_end = after_digits(text, exponent);
    // The exponent counts only when digits follow it. "2e" ends after the 2 and leaves the 'e'
    // unread, so read_path_data then stops there.
    if (exponent_end > exponent) end = exponent_end;
  }
  return end;
}

}  // namespace

std::optional<double> read_number(std::string_view text, std::size_t& at) {
  // The cursor is copied so that a failed read leaves the caller's `at` where it was, before any
  // separators.
  std::size_t start = at;
  skip_separators(text, start);
  const std::size_t end = number_end(text, start);
  if (end == start) return std::nullopt;
  const std::optional<double> value = numtext::parse_double(text.substr(start, end - start));
  if (value) at = end;
  return value;
}

NumberList read_numbers(std::string_view text) {
  NumberList list;
  std::size_t at = 0;
  while (const std::optional<double> number = read_number(text, at)) list.numbers.push_back(*number);
  // Trailing separators are passed over so that "1, 2, " still counts as whole, while "1 x" does
  // not.
  skip_separators(text, at);
  list.whole = at == text.size();
  return list;
}

PathData read_path_data(std::string_view data) {
  PathData path;
  std::size_t at = 0;
  while (true) {
    skip_separators(data, at);
    if (at >= data.size()) break;
    // Any other letter is taken as a command, even one path_pieces does not draw. An 'e' or 'E'
    // here can only be an exponent left without digits.
    if (!ascii::is_letter(data[at]) || data[at] == 'e' || data[at] == 'E') {
      path.whole = false;  // a number before the first command, or neither
      break;
    }
    PathCommand command{data[at++], {}};
    while (const std::optional<double> number = read_number(data, at)) command.numbers.push_back(*number);
    path.commands.push_back(std::move(command));
  }
  return path;
}

std::vector<std::vector<Point>> path_pieces(std::string_view data) {
  std::vector<std::vector<Point>> pieces;
  // `at` is the current point that relative numbers add to, and `start` is where the open piece
  // began; both start default-constructed.
  Point at, start;
  for (const PathCommand& command : read_path_data(data).commands) {
    const bool relative = ascii::is_lower(command.letter);
    const char letter = ascii::to_upper(command.letter);
    const std::vector<double>& numbers = command.numbers;
    if (letter == 'Z') {
      // A closing adds the piece's start again so the outline is closed; numbers after it have no
      // command to belong to.
      if (!pieces.empty()) pieces.back().push_back(start);
      at = start;
      if (!numbers.empty()) break;  // no command to take them
      continue;
    }
    const bool pairs = letter == 'M' || letter == 'L';
    // Any other command, or one without numbers, ends the reading.
    if ((!pairs && letter != 'H' && letter != 'V') || numbers.empty()) break;
    const std::size_t step = pairs ? 2 : 1;
    std::size_t i = 0;
    // Steps over whole groups only. For "m10 20 5 5", the first pair moves to (10,20) and the
    // second adds (5,5) as a line to (15,25).
    for (; i + step <= numbers.size(); i += step) {
      Point next = at;
      if (pairs)
        next = relative ? Point{at.x + numbers[i], at.y + numbers[i + 1]} : Point{numbers[i], numbers[i + 1]};
      else if (letter == 'H')
        next.x = relative ? at.x + numbers[i] : numbers[i];
      else
        next.y = relative ? at.y + numbers[i] : numbers[i];
      // The pairs after a move are lines.
      if (letter == 'M' && i == 0) {
        pieces.push_back({next});
        start = next;
      } else if (!pieces.empty()) {
        pieces.back().push_back(next);
      }
      at = next;
    }
    // An odd count under M or L leaves a number over; reading stops after the complete pairs.
    if (i < numbers.size()) break;  // a number without its pair
  }
  return pieces;
}

std::vector<Point> listed_points(std::string_view list) {
  const std::vector<double> numbers = read_numbers(list).numbers;
  std::vector<Point> points;
  // The bound `k + 1 < size` drops a trailing odd number.
  for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) points.push_back({numbers[k], numbers[k + 1]});
  return points;
}

}  // namespace compute
