#pragma once
// The heat map: a table of numbers as a grid of square cells shaded by the size and sign
// of their values, with row and column labels; and the front clipping of its labels,
// which its kinds share.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

using MatrixRows = std::vector<std::vector<double>>;

// The text shortened at its front to n characters ("resistor", 6 gives "..stor"); n ≥ 2.
std::string clip_front(std::string_view text, std::size_t n);

// The elements of a heat map. A value that is not finite is an empty outlined cell. The
// number of columns is the length of the first row; labels are drawn by their positions.
std::string heat_map(const MatrixRows& rows, const std::vector<std::string>& row_labels,
                     const std::vector<std::string>& column_labels, std::string_view note);

}  // namespace figures
