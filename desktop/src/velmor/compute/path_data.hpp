#pragma once
// Numbers and commands of SVG geometry as the renderer reads them: path data ("M10,20
// L30-4.5e1"), the points of a polyline, a view box. A number is written as SVG writes
// one (a sign, digits with a point, an exponent), so that "1-2" is two numbers and
// "1.5.5" is 1.5 and .5; white space and commas part them.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "velmor/compute/figure_geometry.hpp"

namespace compute {

// The number that starts at `at` after any white space and commas, with `at` moved past
// it; none, with `at` where the number would start, when no number stands there.
std::optional<double> read_number(std::string_view text, std::size_t& at);

// The numbers of a list, up to its end or the first thing that is no number; `whole` when
// the list held nothing else.
struct NumberList {
  std::vector<double> numbers;
  bool whole = true;
};
NumberList read_numbers(std::string_view text);

// One command of path data with the numbers after it, up to the next command.
struct PathCommand {
  char letter = 0;
  std::vector<double> numbers;
};

// The commands of path data, up to its end or up to what is neither a command letter, a
// number nor a separator; `whole` when nothing of that kind, nor a number before the
// first command, stood in it.
struct PathData {
  std::vector<PathCommand> commands;
  bool whole = true;
};
PathData read_path_data(std::string_view data);

// The straight pieces of path data, each from a move to the point before the next:
// absolute and relative moves, lines, horizontal and vertical lines, and closings, which
// take a piece back to its start. Reading stops at any other command and at a command
// short of its numbers, as the renderer stops drawing there.
std::vector<std::vector<Point>> path_pieces(std::string_view data);

// The points of a polyline's or polygon's list, pair by pair; a number left without its
// pair is passed over.
std::vector<Point> listed_points(std::string_view list);

}  // namespace compute
