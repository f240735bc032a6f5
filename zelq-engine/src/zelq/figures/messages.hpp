/*
 * Holds the string_view templates in namespace figures::text that the figure code fills in. Each
 * plain "{}" slot takes the next argument in order, and each "{n}" slot takes argument n.
 * truth_table.cpp fills them through fill_figure_text, with argument lists that match each
 * template's slots in count and order. Being inline constexpr, each template has one definition
 * across the program and needs no setup at run time.
 */
#pragma once
// The figures' own texts: every title, description, axis title, mark and value format a
// reader sees, in one list. The SVG element templates are markup, not texts: they stay
// beside the code that draws them. Only fill_figure_text reads numbered slots ("{0}"),
// so a template that repeats an argument goes through it; a plain "{}" template may go
// through either.
//
//   Titles                 one or two per figure kind
//   Descriptions           each kind's description and the sentences added to it
//   Axis titles and marks
//   Names and values       how an entry, a knob, a value or a list is written in the texts

#include <string_view>

namespace figures::text {

// ---------------------------------------------------------------------------------------
// Titles

inline constexpr std::string_view computed = "The computed {}";
// Unlike computed, the slot comes first here, so the filled name opens the title.
inline constexpr std::string_view as_computed = "{}, as computed";
inline constexpr std::string_view side_by_side_title = "The computed values side by side";
inline constexpr std::string_view choice_bars_title = "{} for each choice of {}";
inline constexpr std::string_view roots_title = "The roots in the complex plane";
inline constexpr std::string_view roots_varying_title = "The roots in the complex plane as {} varies";
inline constexpr std::string_view genotype_bars_title = "{} for each genotype of each gene of {}";
inline constexpr std::string_view genotype_grid_title = "{} for every genotype of the first gene of {} and {}";
// Three plain slots, filled in order: the name, then the node count and the edge count.
inline constexpr std::string_view given_graph_title = "The network of {} ({} nodes, {} edges)";
inline constexpr std::string_view computed_graph_title = "The computed {} as a graph";
inline constexpr std::string_view grid_title = "{} over {} and {}";
inline constexpr std::string_view letter_shift_title = "How far each letter of {} moves";
inline constexpr std::string_view list_plot_title = "{} against {}";
inline constexpr std::string_view matrix_title = "{} ({} x {})";
inline constexpr std::string_view points_title = "The points of {} in the plane";
inline constexpr std::string_view vectors_title = "The vectors in the plane";
inline constexpr std::string_view prefix_line_title = "{} for growing prefixes of {}";
inline constexpr std::string_view prefix_grid_title = "{} for the prefixes of {} and {}";
inline constexpr std::string_view sweep_title = "{} as {} varies";
// truth_table.cpp fills this with the shown output's name and with the assigned variables joined
// by ", " and clipped to 40 characters.
inline constexpr std::string_view assignment_table_title = "Truth table: {} for every value of {}";
// Filled with the formula names joined by and_between and the variables joined by ", ", each list
// clipped to 30 characters.
inline constexpr std::string_view formula_table_title = "Truth table of {} over {}";

// ---------------------------------------------------------------------------------------
// Descriptions

// Side by side and parts: the lead, then the values listed.
inline constexpr std::string_view for_your_inputs = "{} for your inputs: {}.";
inline constexpr std::string_view every_answer_of_one_unit = "Every answer of one unit";
inline constexpr std::string_view the_answer = "The answer";

// The last slot is followed by a period, so the text that fills it must not end with one.
inline constexpr std::string_view choice_bars_description =
    "{} for every choice of {}, every other input as you entered it (highlighted: your choice). {}.";

inline constexpr std::string_view roots_description = "Your inputs give {}.";
// Begins with a space so it reads as a sentence added after roots_description. Its three slots are
// the input that runs and the two ends of its range.
inline constexpr std::string_view roots_traced =
    " The lines trace each root as {} runs from {} to {} (the other inputs as entered).";
inline constexpr std::string_view unit_circle_dashed = " Dashed: the unit circle.";

// {1} appears twice, so this must go through fill_figure_text, with five arguments for slots 0 to
// 4.
inline constexpr std::string_view genotype_bars_description =
    "Each bar: {0} with one gene of {1} changed to the genotype under it, every other gene and input as you "
    "entered them. Highlighted: your {1} = {2}, which gives {3} = {4}.";
// Takes seven arguments, {0} to {6}, with {1} and {2} each used twice; only fill_figure_text reads
// these slots.
inline constexpr std::string_view genotype_grid_description =
    "Each cell: {0} with the first gene of {1} (row) and of {2} (column) as labelled, every other gene and input "
    "as you entered them (your {1} = {3}, {2} = {4}; {5} = {6}).";

// The middle slot sits right after "given" with no space, so whatever fills it brings its own
// leading space, as weights_written does. The last slot takes a phrase such as
// drawn_at_given_coordinates or drawn_on_circle.
inline constexpr std::string_view graph_description = "The {} edges as given{}, drawn {}.";
inline constexpr std::string_view weights_written = " (weights written on them)";
inline constexpr std::string_view drawn_at_given_coordinates = "at the given coordinates";
inline constexpr std::string_view drawn_on_circle = "with the nodes on a circle";
// These added sentences each begin with a space and end with a period, so they can be chained one
// after another behind a description.
inline constexpr std::string_view nodes_filled = " Filled: nodes named by the answer ({}).";
inline constexpr std::string_view nodes_ringed = " Ringed: nodes named in the inputs ({}).";
inline constexpr std::string_view node_values = " Under each node: its {}.";

inline constexpr std::string_view grid_description =
    "{} for {} {} x {} combinations of {} and {} around your inputs (the other inputs as entered); the ring "
    "marks your inputs, which give {}. Blank cells admit no answer.";

// The final slot follows "moved" directly, which is why first_letters_only starts with a space; an
// empty argument leaves the sentence whole.
inline constexpr std::string_view letter_shift_description =
    "For each letter of {} and the same position of {}: how many places along the alphabet (A to Z, wrapping "
    "round) it moved{}.";
inline constexpr std::string_view first_letters_only = " (first {} letters)";

inline constexpr std::string_view list_plot_description =
    "The computed {} plotted against {} ({} points, from your inputs).";
// "entries{}" takes a phrase that starts with a comma, such as named_first. The closing "{}{}"
// joins two parts with nothing between them.
inline constexpr std::string_view entries_description =
    "Every entry of {} as computed for your inputs ({} entries{}: {}{}).";
inline constexpr std::string_view named_first = ", {} first";

inline constexpr std::string_view matrix_description =
    "Each cell is one entry of {} for your inputs (row by row; shade by size and sign).";

// Has no closing period; points_coloured starts with a comma so that it can continue the same
// sentence.
inline constexpr std::string_view points_description =
    "The {} rows of {} as points (first column across, second up)";
inline constexpr std::string_view points_coloured = ", coloured by {}";
inline constexpr std::string_view points_squares = " Squares: {} ({} points).";
inline constexpr std::string_view points_star = " Star: {} = ({}, {}).";
inline constexpr std::string_view separating_line = " Line: where w.x + b = 0.";
inline constexpr std::string_view vectors_description = "Each vector drawn from the origin: {} (answers drawn bold).";
inline constexpr std::string_view zero_vectors = " Zero (not drawn): {}.";

inline constexpr std::string_view prefix_line_description =
    "{} for the first 1, 2, ... letters of {}; the last point is your full input ({} = {}).";
inline constexpr std::string_view prefix_grid_description =
    "Each cell: {} for the first letters of {} (row, its last letters shown) and of {} (column); the "
    "bottom-right cell is your full input.";

// The "{}{}" after the end of the range joins an extra phrase with no separator, so that phrase
// supplies its own spacing.
inline constexpr std::string_view sweep_description =
    "{} as {} runs from {} to {}{}, every other input as you entered it ({} solutions).";
// Starts with a space and ends with a period, so it can be added after sweep_description.
inline constexpr std::string_view no_answer_left_out =
    " Values in this range where the inputs admit no answer ({} of {}) are left out.";
// The singular form for one value and the plural form below for more; both begin with the count.
inline constexpr std::string_view one_too_long_left_out =
    " {} value that would take too long to compute here is left out.";
inline constexpr std::string_view too_long_left_out =
    " {} values that would take too long to compute here are left out.";
// "{}{}" puts the entered value right against the next slot, so the text in that slot brings its
// own spacing.
inline constexpr std::string_view sweep_marked = " Marked: your {} = {}{} gives {} = {}.";
inline constexpr std::string_view shaded_by = " Shaded by {}: {}.";

// Takes ten arguments, in truth_table.cpp's order: label, row count, variables, Karnaugh note or
// "", input name, nonzero count, ringed cell or row, clipped input text, output name and its
// value. {1} and {4} repeat, so it goes through fill_figure_text.
inline constexpr std::string_view assignment_description =
    "{0} for each of the {1} assignments of 0 and 1 to {2}{3}, each computed with that assignment as {4} and "
    "your other inputs as entered; {5} of {1} give a nonzero value. {6}: your {4} ({7}) gives {8} = {9}.";
// Starts with a space because it sits right after the variable list in slot {3}; a table passes an
// empty string there instead.
inline constexpr std::string_view karnaugh_order = " (cells ordered as a Karnaugh map)";
// Fills slot {6}, which opens the last sentence: "cell" for a Karnaugh map, "row" for a table.
inline constexpr std::string_view ringed_cell = "Ringed cell";
inline constexpr std::string_view ringed_row = "Ringed row";
// Ends with a space so that columns_sentence's text can follow directly. The slots are the
// variables, the row count, table_rows or karnaugh_cells, and the formula names.
inline constexpr std::string_view formula_table_description =
    "Every assignment of true (1) and false (0) to {} ({} {}), each computed with the variables of {} replaced "
    "by those values. ";
inline constexpr std::string_view karnaugh_cells = "cells, ordered as a Karnaugh map";
inline constexpr std::string_view table_rows = "rows";
// Used on its own when a single formula's column stands in for the answer column. The slots are
// the column name, the true rows and the row count.
inline constexpr std::string_view one_formula_column =
    "Column {}: the formula's value in that row; {} of {} rows make it true.";
// Ends with "; " and is only ever followed by answer_column, whose "column" continues the same
// sentence.
inline constexpr std::string_view formula_columns = "Columns {}: each formula's value in that row; ";
// The slots are the answer name, its label in sentence case, the number of true rows and the row
// count.
inline constexpr std::string_view answer_column =
    "column {} ({}): the answer for that row's values alone; {} of {} rows give true.";
// The leading space lets it follow the columns sentence. The slots are the output name and a list
// of "name = bit" pairs built with equals.
inline constexpr std::string_view ringed_assignment = " Ringed: {} ({}).";

// The note over every figure ends with the inputs it was drawn for.
inline constexpr std::string_view your_inputs = " Your inputs: {}.";

// ---------------------------------------------------------------------------------------
// Axis titles and marks

inline constexpr std::string_view value_axis = "Value";
// The slot holds the unit, shown in parentheses after "Value".
inline constexpr std::string_view value_axis_in = "Value ({})";
inline constexpr std::string_view entry_axis = "Entry";
inline constexpr std::string_view real_part_axis = "Real part";
inline constexpr std::string_view imaginary_part_axis = "Imaginary part";
inline constexpr std::string_view genotype_axis = "Genotype of one gene of {}";
inline constexpr std::string_view letter_axis = "Letter (in, out)";
inline constexpr std::string_view letter_shift_axis = "Shift in the alphabet";
inline constexpr std::string_view first_column_axis = "First column";
inline constexpr std::string_view second_column_axis = "Second column";
inline constexpr std::string_view first_entry_axis = "First entry";
inline constexpr std::string_view second_entry_axis = "Second entry";
inline constexpr std::string_view prefix_length_axis = "Length of the prefix of {}";
inline constexpr std::string_view full_input_mark = "your full input";
// Four slots, read as two "name = value" pairs.
inline constexpr std::string_view sweep_mark = "{} = {} at {} = {}";

// ---------------------------------------------------------------------------------------
// Names and values

inline constexpr std::string_view entry_name = "{}[{}]";
// The row and column indices follow the name, separated by a comma with no space.
inline constexpr std::string_view cell_name = "{}[{},{}]";
inline constexpr std::string_view entry_suffix = ", entry {}";
inline constexpr std::string_view cell_suffix = ", row {} column {}";
inline constexpr std::string_view text_number_label = "the number {} in {} ({})";
inline constexpr std::string_view text_number_name = "the number in {}";
inline constexpr std::string_view unit_in_parentheses = " ({})";
inline constexpr std::string_view unit_after_value = " {}";

// ringed_sentence fills this with a variable name and its bit, 0 or 1.
inline constexpr std::string_view equals = "{} = {}";
inline constexpr std::string_view equals_with_unit = "{} = {}{}";
// The two slots after the listed values sit against the brackets, so any text placed there brings
// its own separators.
inline constexpr std::string_view equals_list = "{} = [{}{}]{}";
inline constexpr std::string_view equals_point = "{} = ({}, {})";
inline constexpr std::string_view point_label = "{} ({}, {})";
inline constexpr std::string_view value_with_meaning = "{} ({}) = {}";
inline constexpr std::string_view name_then_value = "{} {}";
inline constexpr std::string_view choice_value = "{}: {}";
inline constexpr std::string_view complex_number = "{} {} {}i";
inline constexpr std::string_view no_answer = "no answer";
inline constexpr std::string_view yes = "yes";
inline constexpr std::string_view no = "no";
inline constexpr std::string_view list_value = "(list)";
inline constexpr std::string_view more_listed = ", ...";
// Has spaces on both sides because msg::joined places it between names, as in the formula table's
// title and description.
inline constexpr std::string_view and_between = " and ";

}  // namespace figures::text
