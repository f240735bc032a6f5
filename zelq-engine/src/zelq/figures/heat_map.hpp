#pragma once
// The heat map: a table of numbers as a grid of square cells shaded by the size and sign
// of their values, with row and column labels; and the readers it shares with its kinds.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/platform/json.hpp"

namespace figures {

using MatrixRows = std::vector<std::vector<double>>;

// The rows of a matrix of finite numbers: 1 to 40 rows of one length, 1 to 40 entries.
std::optional<MatrixRows> matrix_rows(const json::Value& value);

// The text shortened at its front to n characters ("resistor", 6 gives "..stor"); n ≥ 2.
std::string clip_front(std::string_view text, std::size_t n);

// The elements of a heat map. A value that is not finite is an empty outlined cell. The
// number of columns is the length of the first row; labels are drawn by their positions.
std::string heat_map(const MatrixRows& rows, const std::vector<std::string>& row_labels,
                     const std::vector<std::string>& column_labels, std::string_view note);

}  // namespace figures
