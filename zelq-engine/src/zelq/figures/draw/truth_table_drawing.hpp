#pragma once
// The drawings of a truth table: a table of every row up to four variables, a Karnaugh map
// of one column for five or six. Rows count up from 0 with the first variable as the
// highest bit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// One result column: a heading and one optional value per row.
struct TableColumn {
  std::string name;
  std::vector<std::optional<double>> values;
};

// The k bits of the row, the first variable's (the highest) first.
std::vector<int> row_bits(std::size_t row, std::size_t k);

// The table: one row per assignment in counting order, the ringed row outlined.
std::string truth_table_rows(const std::vector<std::string>& variables,
                             const std::vector<TableColumn>& columns,
                             std::optional<std::size_t> ringed_row, std::string_view note);

// The Karnaugh map of one column's values (five or six variables), cells in Gray order.
std::string karnaugh_map(const std::vector<std::string>& variables,
                         const std::vector<std::optional<double>>& values,
                         std::optional<std::size_t> ringed_row, std::string_view note);

}  // namespace figures
