// Input coercion.
//
//   Texts of a value      value_text, value_repr, json_literal
//   Numbers and counts    read_number, is_whole_number_text, check_entry_count
//   Scalar types          text, boolean, choice, integer
//   List texts            input_list_from_json, split_list_text, split_matrix_rows, row_repr
//   List types            vector, matrix, edges
//   Dispatch              coerce_input

#include "zelq/model/coerce.hpp"

#include <cmath>
#include <string>

#include "zelq/runtime/num.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/model/messages.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/re.hpp"

namespace coerce {

namespace text = model::text;

namespace {

// Accepted wherever an ASCII '-' is: number texts, whole-number texts and edge weights all read
// this three-byte UTF-8 sequence as a minus.
constexpr std::string_view minus_sign = "\xE2\x88\x92";  // U+2212

// Every function here returns a Result, and the returned CoerceError becomes its failing branch,
// so each refusal is a single return statement.
CoerceError refuse(std::string message) { return CoerceError{std::move(message)}; }

// Copies the text, putting `to` in place of each non-overlapping `from` from left to right. For
// example "−1,234" with the minus sign becomes "-1,234". Callers pass only the three-byte minus
// sign as `from`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  // After each match, the search resumes just past it, so a replacement is never searched again.
  for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
    out.append(text.substr(start, found - start));
    out.append(to);
  }
  // Appends the tail after the last match, which is the whole text when nothing matched.
  out.append(text.substr(start));
  return out;
}

// Works byte by byte. The removed sets used here hold only ASCII characters, and a UTF-8
// multi-byte sequence never contains an ASCII byte, so other characters pass through whole.
std::string remove_chars(std::string_view text, std::string_view removed) {
  std::string out;
  for (char c : text) {
    if (removed.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

// Trimmed of white space and lower-cased: the form in which words are compared.
std::string folded_word(std::string_view text) { return uni::to_lower(uni::trim(text)); }

}  // namespace

// ---------------------------------------------------------------------------------
// Texts of a value

std::string json_literal(const json::Value& value) {
  // Renders JSON in the literal spelling used in messages. For example, [1, true, null] gives [1,
  // True, None], and texts and object keys are quoted by py::str_repr.
  switch (value.type()) {
    case json::Type::Null: return "None";
    case json::Type::Boolean: return value.as_bool() ? "True" : "False";
    case json::Type::Number: {
      // A number that fits an int64 prints without a decimal point, so 3 gives "3" while 2.5 goes
      // through float_repr.
      if (std::optional<std::int64_t> n = value.to_int64()) return std::to_string(*n);
      std::optional<double> x = value.to_double();
      // An unreadable or infinite number is shown as NaN is.
      if (!x || std::isinf(*x)) return num::float_repr(std::nan(""));
      return num::float_repr(*x);
    }
    case json::Type::String: return py::str_repr(value.as_string());
    case json::Type::Array: {
      std::string out = "[";
      bool first = true;
      for (const json::Value& item : value.as_array()) {
        if (!first) out += ", ";
        first = false;
        out += json_literal(item);
      }
      return out + "]";
    }
    case json::Type::Object: {
      std::string out = "{";
      bool first = true;
      // Members appear in the object's own order; nothing is sorted.
      for (const json::Member& member : value.as_object()) {
        if (!first) out += ", ";
        first = false;
        out += py::str_repr(member.name) + ": " + json_literal(member.value);
      }
      return out + "}";
    }
  }
  // Reached only for a type value outside the enumeration.
  return "None";
}

// Text is returned raw, without quotes. This is the form that is compared and parsed, unlike
// value_repr.
std::string value_text(const lib::InputValue& value) {
  switch (value.form()) {
    case lib::InputValue::Form::Text: return value.as_text();
    case lib::InputValue::Form::Int: return std::to_string(value.as_int());
    case lib::InputValue::Form::Float: return num::float_repr(value.as_float());
    case lib::InputValue::Form::Json: return json_literal(value.as_json());
  }
  return {};
}

// Quotes only text values, so a message can tell the text "5" from the number 5.
std::string value_repr(const lib::InputValue& value) {
  if (value.is_text()) return py::str_repr(value.as_text());
  return value_text(value);
}

// ---------------------------------------------------------------------------------
// Numbers and counts

Result<double> read_number(const lib::InputValue& value, std::string_view symbol) {
  // On success x is finite. Int and Float forms are taken directly. Every JSON form is refused,
  // and a JSON boolean gets its own message.
  double x = 0.0;
  switch (value.form()) {
    case lib::InputValue::Form::Text: {
      // Commas group digits here; in list texts they were already used to cut entries.
      const std::string cleaned = remove_chars(replace_all(value.as_text(), minus_sign, "-"), ",");
      std::optional<double> parsed = parse_number(cleaned);
      if (!parsed) return refuse(msg::fill(text::not_a_number, symbol, value_repr(value)));
      x = *parsed;
      break;
    }
    case lib::InputValue::Form::Int: x = static_cast<double>(value.as_int()); break;
    case lib::InputValue::Form::Float: x = value.as_float(); break;
    case lib::InputValue::Form::Json:
      if (value.as_json().is_bool()) return refuse(msg::fill(text::expected_number, symbol, value_repr(value)));
      return refuse(msg::fill(text::not_a_number, symbol, value_repr(value)));
  }
  // Infinity or NaN is refused from every form, including a Float value and any parsed text that
  // yields one.
  if (!std::isfinite(x)) return refuse(msg::fill(text::not_finite, symbol, value_repr(value)));
  return x;
}

// Accepts one optional sign ('+', '-' or U+2212), then a digit, then only digits, commas and
// underscores. So "−1_000" and "1,,2" pass, while "- 5", ",5", "1.0" and "1e3" fail.
bool is_whole_number_text(std::string_view text) {
  std::string_view body = uni::trim(text);
  if (body.starts_with('+') || body.starts_with('-')) {
    body.remove_prefix(1);
  } else if (body.starts_with(minus_sign)) {
    body.remove_prefix(minus_sign.size());
  }
  if (body.empty() || !ascii::is_digit(body[0])) return false;
  for (char c : body.substr(1)) {
    if (!ascii::is_digit(c) && c != ',' && c != '_') return false;
  }
  return true;
}

// Both bounds are inclusive and an absent bound does not limit. With min_length 2 and count 1, the
// message carries 2 and then 1.
zelq::Result<void, CoerceError> check_entry_count(std::string_view symbol, std::uint64_t count,
                                                   const std::optional<std::uint64_t>& min_length,
                                                   const std::optional<std::uint64_t>& max_length) {
  if (min_length && count < *min_length) return refuse(msg::fill(text::too_few, symbol, *min_length, count));
  if (max_length && count > *max_length) return refuse(msg::fill(text::too_many, symbol, *max_length, count));
  return {};
}

// ---------------------------------------------------------------------------------
// Scalar types

namespace {

// Only the text form is accepted, even for numbers. Length is counted in characters, not bytes, so
// "é" counts as 1.
Result<py::ProcArg> read_text(const pack::ProcInput& input, const lib::InputValue& value) {
  if (!value.is_text()) return refuse(msg::fill(text::expected_text, input.symbol, value_repr(value)));
  const std::string& text = value.as_text();
  TRY(check_entry_count(input.symbol, uni::char_count(text), input.min_length, input.max_length));
  return py::ProcArg::from_str(text);
}

// A JSON boolean is taken as it is. Any other value is rendered with value_text, trimmed and
// lower-cased, so Int 1 and " YES " both give true, while a JSON array renders as "[...]" and is
// refused.
Result<py::ProcArg> read_boolean(const pack::ProcInput& input, const lib::InputValue& value) {
  if (value.is_json() && value.as_json().is_bool()) return py::ProcArg::from_bool(value.as_json().as_bool());
  const std::string word = folded_word(value_text(value));
  if (word == "1" || word == "yes" || word == "true") return py::ProcArg::from_bool(true);
  if (word == "0" || word == "no" || word == "false") return py::ProcArg::from_bool(false);
  return refuse(msg::fill(text::expected_boolean, input.symbol, value_repr(value)));
}

// The user's word is trimmed and lower-cased, but each declared choice is only lower-cased. When
// two choices fold to the same word, the first one declared wins.
Result<py::ProcArg> read_choice(const pack::ProcInput& input, const lib::InputValue& value) {
  const std::string word = folded_word(value_text(value));
  // The declared spelling is returned, whatever case the user wrote.
  for (const std::string& choice : input.choices) {
    if (uni::to_lower(choice) == word) return py::ProcArg::from_str(choice);
  }
  std::string listed;
  // The message lists the declared choices in order, joined by ", ". With no choices declared,
  // every value is refused and the list is empty.
  for (const std::string& choice : input.choices) {
    if (!listed.empty()) listed += ", ";
    listed += choice;
  }
  return refuse(msg::fill(text::not_a_choice, input.symbol, listed, value_repr(value)));
}

// The integer that a value gives before the bounds are applied.
Result<std::int64_t> whole_number_of(const pack::ProcInput& input, const lib::InputValue& value) {
  if (value.is_json() && value.as_json().is_bool()) {
    return refuse(msg::fill(text::expected_whole, input.symbol, value_repr(value)));
  }
  if (value.is_int()) return value.as_int();
  if (value.is_text() && is_whole_number_text(value.as_text())) {
    const std::string digits =
        remove_chars(replace_all(uni::trim(value.as_text()), minus_sign, "-"), ",_");
    // A digit text outside the int64 range fails here and is reported as not exact, not as a bad
    // number.
    if (std::optional<std::int64_t> n = numtext::parse_int64(digits)) return *n;
    return refuse(msg::fill(text::not_exact, input.symbol, value_repr(value)));
  }
  const double x = TRY(read_number(value, input.symbol));
  // Up to 2^53 every whole double names exactly one integer; beyond it a float may
  // stand for several, so it is not taken as a count.
  constexpr double max_exact_whole = 9007199254740992.0;
  // Exactly 2^53 is still accepted. 2.5 fails the trunc test and 1e17 fails the size test.
  if (x != std::trunc(x) || std::fabs(x) > max_exact_whole) {
    return refuse(msg::fill(text::not_exact, input.symbol, value_repr(value)));
  }
  return static_cast<std::int64_t>(x);
}

// The bounds hold doubles, so n is compared as a double and equality passes. The message shows the
// bound as declared and the value to six significant digits.
Result<py::ProcArg> read_integer(const pack::ProcInput& input, const lib::InputValue& value) {
  const std::int64_t n = TRY(whole_number_of(input, value));
  const double f = static_cast<double>(n);
  if (input.min && input.min->value > f) {
    return refuse(msg::fill(text::below_min, input.symbol, input.min->text, num::format_sig(f, 6)));
  }
  if (input.max && f > input.max->value) {
    return refuse(msg::fill(text::above_max, input.symbol, input.max->text, num::format_sig(f, 6)));
  }
  return py::ProcArg::from_int(n);
}

}  // namespace

// ---------------------------------------------------------------------------------
// List texts

namespace {

using Items = std::vector<lib::InputValue>;
using Table = std::vector<Items>;

// A refusal that the caller words: the value has the wrong form for a list.
CoerceError unworded() { return CoerceError{}; }

// Trims Unicode white space on decoded code points.
std::u32string_view trim_chars(std::u32string_view text) {
  while (!text.empty() && uni::is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && uni::is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_blank(std::u32string_view text) { return trim_chars(text).empty(); }

// Entries stay texts here, so read_number judges them later and names any bad one in its message.
Items text_items(const std::vector<std::string>& texts) {
  Items items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.push_back(lib::InputValue::text(text));
  return items;
}

// A row given as one text is read character by character: '12' is the row 1, 2.
Items character_items(std::string_view text) {
  // Each code point becomes one entry, so a multi-digit number cannot be written this way: "12" is
  // never twelve.
  Items items;
  for (char32_t c : uni::decode_valid(text)) items.push_back(lib::InputValue::text(uni::encode(std::u32string(1, c))));
  return items;
}

// The rows of a JSON table: each outer item is a row, a text giving its characters.
Result<Table> table_from_json(const lib::InputValue& value) {
  // The outer value must be a JSON array or object; an object gives its keys. Each item that is a
  // text becomes a row of its characters, and each item that is a list becomes a row of its items.
  // For example, [[1,2],"34"] gives the rows 1, 2 and "3", "4".
  std::optional<Items> outer = input_list_from_json(value);
  if (!outer) return unworded();
  Table rows;
  rows.reserve(outer->size());
  for (const lib::InputValue& item : *outer) {
    if (item.is_text()) {
      rows.push_back(character_items(item.as_text()));
      continue;
    }
    std::optional<Items> row = input_list_from_json(item);
    // A number or other scalar as a row is refused without words, leaving the wording to the
    // caller.
    if (!row) return unworded();
    rows.push_back(std::move(*row));
  }
  return rows;
}

}  // namespace

// Gives nothing for a non-JSON value or for a JSON scalar. An empty array gives an empty list,
// which is not the same as nothing.
std::optional<std::vector<lib::InputValue>> input_list_from_json(const lib::InputValue& value) {
  if (!value.is_json()) return std::nullopt;
  const json::Value& json = value.as_json();
  Items items;
  if (json.is_array()) {
    for (const json::Value& element : json.as_array()) items.push_back(lib::InputValue::from_json(element));
    return items;
  }
  if (json.is_object()) {
    // The keys are the list; the values are ignored.
    for (const json::Member& member : json.as_object()) items.push_back(lib::InputValue::text(member.name));
    return items;
  }
  return std::nullopt;
}

// Strips one pair of outer brackets only when both are present. It then cuts at commas, semicolons
// and white space and drops empty pieces. For example, "[1, 2;3  4]" gives "1", "2", "3", "4".
std::vector<std::string> split_list_text(std::string_view text) {
  const std::u32string characters = uni::decode_valid(text);
  std::u32string_view body = trim_chars(characters);
  if (body.size() >= 2 && body.front() == U'[' && body.back() == U']') body = body.substr(1, body.size() - 2);
  std::vector<std::string> pieces;
  std::u32string piece;
  auto flush = [&] {
    if (!piece.empty()) pieces.push_back(uni::encode(piece));
    piece.clear();
  };
  for (char32_t c : body) {
    if (c == U',' || c == U';' || uni::is_white_space(c)) {
      flush();
    } else {
      piece.push_back(c);
    }
  }
  flush();
  return pieces;
}

// Strips every leading and trailing bracket, then starts a new row at each "]…[" boundary. For
// example, "[[1, 2], [3, 4]]" leaves "1, 2], [3, 4" and gives the rows "1, 2" and "3, 4".
std::vector<std::string> split_matrix_rows(std::string_view text) {
  const std::u32string characters = uni::decode_valid(text);
  std::u32string_view body = trim_chars(characters);
  auto is_bracket = [](char32_t c) { return c == U'[' || c == U']'; };
  while (!body.empty() && is_bracket(body.front())) body.remove_prefix(1);
  while (!body.empty() && is_bracket(body.back())) body.remove_suffix(1);

  // Starts with one empty row, so the first characters always have a row to join.
  std::vector<std::u32string> rows(1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == U']') {
      // "]", white space, one optional comma, white space, "[" closes a row.
      std::size_t j = i + 1;
      while (j < body.size() && uni::is_white_space(body[j])) ++j;
      if (j < body.size() && body[j] == U',') ++j;
      while (j < body.size() && uni::is_white_space(body[j])) ++j;
      if (j < body.size() && body[j] == U'[') {
        rows.emplace_back();
        // Jumping to the '[' lets the loop's increment step past it, so neither bracket lands in a
        // row.
        i = j;
        continue;
      }
    }
    // A ']' that is not followed by '[' stays in the row text.
    rows.back().push_back(body[i]);
  }
  std::vector<std::string> texts;
  for (const std::u32string& row : rows) {
    // Blank rows are dropped, so "[[ ]]" gives no rows at all.
    if (!is_blank(row)) texts.push_back(uni::encode(row));
  }
  return texts;
}

// Used in edge messages. Text entries appear quoted, as in ['A', 'B', 'C', 'D'].
std::string row_repr(std::span<const lib::InputValue> row) {
  std::string out = "[";
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ", ";
    out += value_repr(row[i]);
  }
  return out + "]";
}

// ---------------------------------------------------------------------------------
// List types

namespace {

// A matrix text: rows in double brackets, or rows cut at ";" ('1 2; 3 4').
Table table_from_text(std::string_view text) {
  // A text without "[[" is cut at ';', so "1 2; 3 4" gives two rows of two. "[1 2]" is one row,
  // whose brackets split_list_text removes.
  const std::string_view trimmed = uni::trim(text);
  std::vector<std::string> row_texts;
  if (trimmed.starts_with("[[")) {
    row_texts = split_matrix_rows(trimmed);
  } else {
    std::size_t start = 0;
    // With '<=' the piece after the last ';' is still read. Setting start to size + 1 then ends
    // the loop.
    while (start <= trimmed.size()) {
      std::size_t end = trimmed.find(';', start);
      if (end == std::string_view::npos) end = trimmed.size();
      const std::string_view piece = trimmed.substr(start, end - start);
      if (!uni::trim(piece).empty()) row_texts.emplace_back(piece);
      start = end + 1;
    }
  }
  Table rows;
  for (const std::string& row : row_texts) rows.push_back(text_items(split_list_text(row)));
  return rows;
}

// The compiled edge patterns, served from the thread's pattern cache.
constexpr std::string_view edge_separator = R"([;,]\s*)";
// Two names are joined by a hyphen or en dash, and the names themselves may not hold either dash.
// An optional signed decimal weight follows after white space.
constexpr std::string_view edge_dash_form =
    R"(\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";
// Two names separated by white space, with the same optional weight. The dash form is tried first,
// so "A-B 4" never reaches this one.
constexpr std::string_view edge_blank_form = R"(\s*(\S+)\s+(\S+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";

// Any failure of the runtime, whether in compile, match, split or iteration, becomes a wordless
// refusal. The runtime's own error is dropped.
template <class T>
Result<T> runtime_step(py::Result<T> result) {
  if (!result.ok()) return unworded();
  return std::move(result).value();
}

// The groups of a whole-piece match that took part, as text items; a None when neither
// form matches.
Result<std::optional<Items>> edge_row_of_piece(const py::PyValue& piece) {
  // After the loop, match holds the last attempt, which is None only when both forms failed.
  py::PyValue match;
  for (std::string_view form : {edge_dash_form, edge_blank_form}) {
    const py::PyValue pattern = TRY(runtime_step(pyre::compile(form)));
    match = TRY(runtime_step(pyre::match_op(pyre::pattern_of(pattern), pyre::MatchMode::FullMatch, piece, 0)));
    if (!match.is_none()) break;
  }
  if (match.is_none()) return std::optional<Items>();
  Items row;
  const std::size_t groups = pyre::match_of(match).groups();
  for (std::size_t g = 1; g <= groups; ++g) {
    const py::PyValue group =
        TRY(runtime_step(pyre::match_group(match, py::PyValue::integer(static_cast<std::int64_t>(g)))));
    // An optional weight group that did not take part is not a str and is skipped. So "A-B 4"
    // gives three entries and "A B" gives two.
    if (group.is_str()) row.push_back(lib::InputValue::text(group.as_str()));
  }
  return std::optional<Items>(std::move(row));
}

// An edge text: 'A-B 4, B-C 2' or 'A B; B C'.
Result<Table> edge_table_from_text(std::string_view symbol, std::string_view text) {
  // Cuts at ',' or ';' plus any following space. This means a weight such as "1,5" splits into "A
  // B 1" and "5", and "5" then matches neither form.
  const py::PyValue separator = TRY(runtime_step(pyre::compile(edge_separator)));
  const py::PyValue pieces = TRY(runtime_step(pyre::split(pyre::pattern_of(separator), uni::trim(text), 0)));
  py::ValueIter it = TRY(runtime_step(py::ValueIter::create(pieces)));
  Table rows;
  while (std::optional<py::PyValue> piece = it.next()) {
    if (!piece->is_str()) return unworded();
    const std::string_view trimmed = uni::trim(piece->as_str());
    // Empty pieces, such as the one after a trailing comma, are skipped and not refused.
    if (trimmed.empty()) continue;
    // The untrimmed piece is matched because both patterns allow white space around it. The
    // message quotes the trimmed piece.
    std::optional<Items> row = TRY(edge_row_of_piece(*piece));
    if (!row) return refuse(msg::fill(text::unreadable_edge, symbol, py::str_repr(trimmed)));
    rows.push_back(std::move(*row));
  }
  return rows;
}

// Stops at the first entry that is not a finite number, and the error names that entry.
Result<std::vector<double>> read_numbers(std::span<const lib::InputValue> items, std::string_view symbol) {
  std::vector<double> numbers;
  numbers.reserve(items.size());
  for (const lib::InputValue& item : items) numbers.push_back(TRY(read_number(item, symbol)));
  return numbers;
}

Result<py::Edge> edge_of_row(std::span<const lib::InputValue> row, std::string_view symbol) {
  if (row.size() != 2 && row.size() != 3) return refuse(msg::fill(text::edge_arity, symbol, row_repr(row)));
  // Names go through value_text, so a JSON number such as 1 becomes the name "1".
  py::Edge edge{std::string(uni::trim(value_text(row[0]))), std::string(uni::trim(value_text(row[1]))), std::nullopt};
  if (edge.from.empty() || edge.to.empty()) return refuse(msg::fill(text::edge_names, symbol, row_repr(row)));
  // A third entry must be a finite number. It is never taken as a name.
  if (row.size() == 3) edge.weight = TRY(read_number(row[2], symbol));
  return edge;
}

}  // namespace

// Takes a text or a JSON list. A lone Int or Float is refused without words, not taken as a
// one-entry vector.
Result<py::ProcArg> read_vector(const pack::ProcInput& input, const lib::InputValue& value) {
  Items items;
  if (value.is_text()) {
    items = text_items(split_list_text(value.as_text()));
  } else {
    std::optional<Items> listed = input_list_from_json(value);
    if (!listed) return unworded();
    items = std::move(*listed);
  }
  std::vector<double> numbers = TRY(read_numbers(items, input.symbol));
  // The length is checked only after every entry has parsed, so a bad entry is reported first. An
  // empty text gives zero entries.
  TRY(check_entry_count(input.symbol, numbers.size(), input.min_length, input.max_length));
  return py::ProcArg::from_vector(std::move(numbers));
}

// No length bounds are applied to a matrix. Only its shape is checked.
Result<py::ProcArg> read_matrix(const pack::ProcInput& input, const lib::InputValue& value) {
  const Table table = value.is_text() ? table_from_text(value.as_text()) : TRY(table_from_json(value));
  py::FloatMatrix rows;
  rows.reserve(table.size());
  for (const Items& row : table) rows.push_back(TRY(read_numbers(row, input.symbol)));
  // At least one row with at least one entry is required, and every row must match the first row's
  // width. "1 2; 3" is refused.
  bool rectangular = !rows.empty() && !rows.front().empty();
  for (const std::vector<double>& row : rows) rectangular = rectangular && row.size() == rows.front().size();
  if (!rectangular) return refuse(msg::fill(text::not_rectangular, input.symbol));
  return py::ProcArg::from_matrix(std::move(rows));
}

Result<py::ProcArg> read_edges(const pack::ProcInput& input, const lib::InputValue& value) {
  const Table table =
      value.is_text() ? TRY(edge_table_from_text(input.symbol, value.as_text())) : TRY(table_from_json(value));
  py::EdgeList edges;
  edges.reserve(table.size());
  // Edges must be all weighted or all unweighted. "A-B 4, B-C" has one of each and is refused.
  bool some_weighted = false;
  bool some_unweighted = false;
  for (const Items& row : table) {
    edges.push_back(TRY(edge_of_row(row, input.symbol)));
    (edges.back().weight ? some_weighted : some_unweighted) = true;
  }
  if (some_weighted && some_unweighted) return refuse(msg::fill(text::mixed_weights, input.symbol));
  // Counted in edges, after shape and weights have passed.
  TRY(check_entry_count(input.symbol, edges.size(), input.min_length, input.max_length));
  return py::ProcArg::from_edges(std::move(edges));
}

// ---------------------------------------------------------------------------------
// Dispatch

Result<py::ProcArg> coerce_input(const pack::ProcInput& input, const lib::InputValue& value) {
  using Reader = Result<py::ProcArg> (*)(const pack::ProcInput&, const lib::InputValue&);
  struct TypeReader {
    pack::InputType type;
    Reader read;
  };
  // Each input type appears once, and the first entry whose type matches is used.
  static constexpr TypeReader readers[] = {
      {pack::InputType::Text, read_text},       {pack::InputType::Boolean, read_boolean},
      {pack::InputType::Choice, read_choice},   {pack::InputType::Integer, read_integer},
      {pack::InputType::Vector, read_vector},   {pack::InputType::Matrix, read_matrix},
      {pack::InputType::Edges, read_edges},
  };
  for (const TypeReader& reader : readers) {
    if (reader.type == input.type) return reader.read(input, value);
  }
  // A type with no reader is reported using the declared type text, quoted.
  return refuse(msg::fill(text::unknown_type, input.symbol, py::str_repr(input.type_text)));
}

}  // namespace coerce
