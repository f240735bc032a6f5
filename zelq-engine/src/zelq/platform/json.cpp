// JSON values, number text, writer and reader.

#include "zelq/platform/json.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/messages.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace json {

namespace text = platform::text;

// ---------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------

Object::Object(std::initializer_list<Member> members) {
  for (const Member& member : members) set(member.name, member.value);
}

const Value* Object::find(std::string_view name) const {
  for (const Member& member : members_)
    if (member.name == name) return &member.value;
  return nullptr;
}

Value* Object::find(std::string_view name) {
  for (Member& member : members_)
    if (member.name == name) return &member.value;
  return nullptr;
}

void Object::set(std::string name, Value value) {
  if (Value* existing = find(name)) {
    *existing = std::move(value);
    return;
  }
  members_.push_back(Member{std::move(name), std::move(value)});
}

Object::Object(std::vector<Member> members) : members_(std::move(members)) {}

void Object::append(std::string name, Value value) { members_.push_back(Member{std::move(name), std::move(value)}); }

bool Object::remove(std::string_view name) {
  const auto found =
      std::find_if(members_.begin(), members_.end(), [&](const Member& member) { return member.name == name; });
  if (found == members_.end()) return false;
  members_.erase(found);
  return true;
}

std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
std::vector<Member>::const_iterator Object::end() const { return members_.end(); }
const Member& Object::operator[](std::size_t index) const { return members_.at(index); }
bool Object::operator==(const Object& other) const { return members_ == other.members_; }

namespace {

[[noreturn]] void wrong_kind(std::string_view wanted) { zelq::stop_thread(msg::fill(text::not_of_kind, wanted)); }

}  // namespace

Value Value::number(double x) {
  if (!std::isfinite(x)) return Value();
  char text[float_text_capacity];
  Value value;
  value.data_ = NumberText{std::string(text, write_float_text(text, x))};
  return value;
}

Value Value::integer(std::int64_t n) {
  Value value;
  value.data_ = NumberText{std::to_string(n)};
  return value;
}

Value Value::unsigned_integer(std::uint64_t n) {
  Value value;
  value.data_ = NumberText{std::to_string(n)};
  return value;
}

std::optional<Value> Value::number_text(std::string_view text) {
  if (!is_number_text(text)) return std::nullopt;
  Value value;
  value.data_ = NumberText{std::string(text)};
  return value;
}

bool Value::as_bool() const {
  if (!is_bool()) wrong_kind(text::a_boolean);
  return std::get<bool>(data_);
}
const std::string& Value::as_number_text() const {
  if (!is_number()) wrong_kind(text::a_number);
  return std::get<NumberText>(data_).text;
}
const std::string& Value::as_string() const {
  if (!is_string()) wrong_kind(text::a_string);
  return std::get<std::string>(data_);
}
const Array& Value::as_array() const {
  if (!is_array()) wrong_kind(text::an_array);
  return std::get<Array>(data_);
}
Array& Value::as_array() {
  if (!is_array()) wrong_kind(text::an_array);
  return std::get<Array>(data_);
}
const Object& Value::as_object() const {
  if (!is_object()) wrong_kind(text::an_object);
  return std::get<Object>(data_);
}
Object& Value::as_object() {
  if (!is_object()) wrong_kind(text::an_object);
  return std::get<Object>(data_);
}

std::optional<std::int64_t> Value::to_int64() const {
  if (!is_number()) return std::nullopt;
  return numtext::parse_int64(as_number_text());
}

std::optional<double> Value::to_double() const {
  if (!is_number()) return std::nullopt;
  return numtext::parse_double(as_number_text());
}

const Value* Value::find(std::string_view name) const { return is_object() ? as_object().find(name) : nullptr; }

bool json_value_eq(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Array: {
      const Array& left = a.as_array();
      const Array& right = b.as_array();
      return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), json_value_eq);
    }
    case Type::Object: {
      const Object& left = a.as_object();
      const Object& right = b.as_object();
      if (left.size() != right.size()) return false;
      return std::all_of(left.begin(), left.end(), [&](const Member& member) {
        const Value* other = right.find(member.name);
        return other != nullptr && json_value_eq(member.value, *other);
      });
    }
    default: return a == b;  // null, booleans, number texts and strings compare as written
  }
}

// ---------------------------------------------------------------------------------------
// Number text
// ---------------------------------------------------------------------------------------

char* write_float_text(char* first, double x) {
  char* out = first;
  auto put = [&](std::string_view text) {
    for (char c : text) *out++ = c;
  };
  if (!std::isfinite(x)) {
    put("null");
    return out;
  }
  if (std::signbit(x)) *out++ = '-';
  if (x == 0) {
    put("0.0");
    return out;
  }
  const numtext::ShortestDigits d = numtext::shortest_digits(x);
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  auto zeros = [&](int count) {
    for (int i = 0; i < count; ++i) *out++ = '0';
  };
  if (d.exponent >= -5 && d.exponent < 16) {
    const auto whole_digits = static_cast<std::size_t>(d.exponent + 1);
    if (d.exponent < 0) {
      put("0.");
      zeros(-d.exponent - 1);
      put(digits);
    } else if (digits.size() <= whole_digits) {
      put(digits);
      zeros(static_cast<int>(whole_digits - digits.size()));
      put(".0");
    } else {
      put(digits.substr(0, whole_digits));
      *out++ = '.';
      put(digits.substr(whole_digits));
    }
    return out;
  }
  *out++ = digits[0];
  if (digits.size() > 1) {
    *out++ = '.';
    put(digits.substr(1));
  }
  *out++ = 'e';
  *out++ = d.exponent < 0 ? '-' : '+';
  return std::to_chars(out, first + float_text_capacity, d.exponent < 0 ? -d.exponent : d.exponent).ptr;
}

void append_float_text(std::string& out, double x) {
  char text[float_text_capacity];
  out.append(text, write_float_text(text, x));
}

std::string float_text(double x) {
  char text[float_text_capacity];
  return std::string(text, write_float_text(text, x));
}

bool is_number_text(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && ascii::is_digit(text[i])) ++i;
    return i > start;
  };
  if (i < n && text[i] == '-') ++i;
  if (i < n && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < n && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

// ---------------------------------------------------------------------------------------
// Plain text: the bytes a JSON string holds as they are
// ---------------------------------------------------------------------------------------

namespace {

// The offset of the first byte of eight (read little-endian, so the low byte comes first)
// that is not plain, or 8 when all are: is_plain_string_byte's four tests on each byte at
// once. Each test marks the high bit of a byte it matches; a borrow can mark bytes after
// a match but never before it, so the lowest mark is exact.
constexpr int first_special_byte(std::uint64_t word) {
  static_assert(first_byte_beyond_ascii == 0x80, "the bytes beyond ASCII are those with the high bit");
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  auto zero_bytes = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
  const std::uint64_t marks = (word & highs)                                      // beyond ASCII
                              | ((word - ones * first_plain_byte) & ~word & highs)  // below the blank
                              | zero_bytes(word ^ (ones * '"')) | zero_bytes(word ^ (ones * '\\'));
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// Every byte, at every place in a word of plain bytes, is found as is_plain_string_byte
// says.
static_assert([] {
  constexpr std::uint64_t plain_word = 0x6161616161616161;  // "aaaaaaaa"
  for (int byte = 0; byte < 256; ++byte) {
    for (int place = 0; place < 8; ++place) {
      const int shift = 8 * place;
      const std::uint64_t word = (plain_word & ~(std::uint64_t{0xFF} << shift)) | (std::uint64_t(byte) << shift);
      if (first_special_byte(word) != (is_plain_string_byte(static_cast<unsigned char>(byte)) ? 8 : place))
        return false;
    }
  }
  return true;
}());

// is_plain_string_byte of every byte, for the last few bytes of a run: one look-up each.
constexpr auto plain_string_bytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0; byte < 256; ++byte) plain[byte] = is_plain_string_byte(static_cast<unsigned char>(byte));
  return plain;
}();

// The end of the run of plain bytes that starts at `from`: eight bytes at a time while
// the text lasts, then byte by byte.
std::size_t end_of_plain_run(std::string_view text, std::size_t from) {
  const char* const bytes = text.data();
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if (const int special = first_special_byte(word); special < 8) return i + special;
    }
  }
  while (i < text.size() && plain_string_bytes[static_cast<unsigned char>(bytes[i])]) ++i;
  return i;
}

std::size_t plain_run(std::string_view text, std::size_t from) { return end_of_plain_run(text, from) - from; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------

namespace {

// Writes the byte at i, which needs care: its escape, or the UTF-8 sequence it starts;
// returns the index after what was consumed.
std::size_t write_special(std::string& out, std::string_view text, std::size_t i) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte >= 0x80) {
    // Copy one well-formed sequence as it is; a malformed byte becomes U+FFFD.
    const std::size_t length = uni::utf8_sequence_length(byte);
    if (length != 0 && i + length <= text.size() && uni::is_valid_utf8(text.substr(i, length))) {
      out.append(text.substr(i, length));
      return i + length;
    }
    out += "\xEF\xBF\xBD";
    return i + 1;
  }
  switch (byte) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\f': out += "\\f"; break;
    case '\r': out += "\\r"; break;
    default:
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
  }
  return i + 1;
}

}  // namespace

void write_string(std::string& out, std::string_view text) {
  std::size_t i = plain_run(text, 0);
  out += '"';
  out.append(text.data(), i);
  if (i == text.size()) {
    // The common text is plain ASCII throughout: one copy between its quotation marks.
    out += '"';
    return;
  }
  while (i < text.size()) {
    i = write_special(out, text, i);
    const std::size_t run = plain_run(text, i);
    out.append(text.data() + i, run);
    i += run;
  }
  out += '"';
}

void write_to(std::string& out, const Value& value, Layout layout) {
  const std::string_view item_separator = layout == Layout::Spaced ? ", " : ",";
  const std::string_view name_separator = layout == Layout::Spaced ? ": " : ":";
  switch (value.type()) {
    case Type::Null: out += "null"; return;
    case Type::Boolean: out += value.as_bool() ? "true" : "false"; return;
    case Type::Number: out += value.as_number_text(); return;
    case Type::String: write_string(out, value.as_string()); return;
    case Type::Array: {
      out += '[';
      bool first = true;
      for (const Value& item : value.as_array()) {
        if (!first) out += item_separator;
        first = false;
        write_to(out, item, layout);
      }
      out += ']';
      return;
    }
    case Type::Object: {
      out += '{';
      bool first = true;
      for (const Member& member : value.as_object()) {
        if (!first) out += item_separator;
        first = false;
        write_string(out, member.name);
        out += name_separator;
        write_to(out, member.value, layout);
      }
      out += '}';
      return;
    }
  }
}

std::string write(const Value& value, Layout layout) {
  std::string out;
  write_to(out, value, layout);
  return out;
}

TextWriter::TextWriter(std::size_t expected) { text_.resize(expected); }

void TextWriter::grow(std::size_t size) { text_.resize(std::max(2 * text_.size(), used_ + size)); }

void TextWriter::string_in_general(std::string_view text) {
  if (plain_run(text, 0) != text.size()) {
    // Escapes and characters beyond ASCII are rare in the texts written this way.
    std::string escaped;
    write_string(escaped, text);
    raw(escaped);
    return;
  }
  char* const at = room(text.size() + 2);
  at[0] = '"';
  std::memcpy(at + 1, text.data(), text.size());
  at[text.size() + 1] = '"';
  used_ += text.size() + 2;
}

void TextWriter::float_number(double x) {
  char* const at = room(float_text_capacity);
  used_ += static_cast<std::size_t>(write_float_text(at, x) - at);
}

void TextWriter::value(const Value& value) {
  if (value.is_number()) return raw(value.as_number_text());
  std::string written;
  write_to(written, value);
  raw(written);
}

std::string TextWriter::take() {
  text_.resize(used_);
  used_ = 0;
  return std::move(text_);
}

// ---------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------

namespace {

// Containers of a few items are the common case (a pair, a request's members and its
// inputs); room for them up front spares the vector's growth steps.
constexpr std::size_t first_array_capacity = 4;
constexpr std::size_t first_object_capacity = 8;

}  // namespace

Error Reader::error_at(std::size_t index, std::string_view message) const {
  // Line and column of the byte before `index`: the column counts bytes since the last
  // line feed, so the first byte of a line is column 1 and an empty text is column 0.
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < index && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return Error{msg::fill(text::at_line_column, message, line, column)};
}

Error Reader::error_here(std::string_view message) const { return error_at(index_, message); }

Error Reader::error_at_peek(std::string_view message) const {
  return error_at(std::min(text_.size(), index_ + 1), message);
}

int Reader::peek_byte() { return index_ < text_.size() ? static_cast<unsigned char>(text_[index_]) : -1; }

void Reader::skip_white_space() {
  while (index_ < text_.size()) {
    const char c = text_[index_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return;
    ++index_;
  }
}

Reader::Next Reader::peek_next() {
  skip_white_space();
  switch (peek_byte()) {
    case -1: return Next::End;
    case 'n': return Next::Null;
    case 't':
    case 'f': return Next::Boolean;
    case '"': return Next::String;
    case '[': return Next::Array;
    case '{': return Next::Object;
    default: {
      const int c = peek_byte();
      return c == '-' || ascii::is_digit(c) ? Next::Number : Next::Other;
    }
  }
}

Status Reader::read_literal(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) return error_here(text::eof_in_value);
    if (text_[index_++] != expected) return error_here(text::expected_ident);
  }
  return {};
}

Result<Value> Reader::read_value() {
  Value value;
  TRY(read_value_into(value));
  return value;
}

// Values are built where they will stay (an array's slot, a member's value), so a
// string or a nested container is never moved after it is read.
Status Reader::read_value_into(Value& out) {
  switch (peek_next()) {
    case Next::End: return error_at_peek(text::eof_in_value);
    case Next::Other: return error_at_peek(text::expected_value);
    case Next::Null:
      ++index_;
      return read_literal("ull");
    case Next::Boolean: {
      const bool flag = text_[index_++] == 't';
      TRY(read_literal(flag ? "rue" : "alse"));
      out.data_.emplace<bool>(flag);
      return {};
    }
    case Next::Number: {
      const std::size_t start = index_;
      TRY(skip_number());
      // The text just passed is a whole JSON number, so it needs no second look.
      out.data_.emplace<NumberText>(NumberText{std::string(text_.substr(start, index_ - start))});
      return {};
    }
    case Next::String: return read_string_into(out.data_.emplace<std::string>());
    case Next::Array: return read_array_into(out.data_.emplace<Array>());
    case Next::Object: return read_object_into(out.data_.emplace<Object>().members_);
  }
  return error_at_peek(text::expected_value);
}

Status Reader::skip_number() {
  auto digit_at = [&](std::size_t i) { return i < text_.size() && ascii::is_digit(text_[i]); };
  if (text_[index_] == '-') ++index_;
  if (index_ >= text_.size()) return error_here(text::invalid_number);
  const char first = text_[index_++];
  if (first == '0') {
    if (digit_at(index_)) return error_at_peek(text::invalid_number);
  } else if (ascii::is_digit(first)) {
    while (digit_at(index_)) ++index_;
  } else {
    return error_here(text::invalid_number);
  }
  // A point or an exponent needs at least one digit after it.
  auto require_digits = [&]() -> Status {
    if (!digit_at(index_))
      return error_at_peek(index_ < text_.size() ? text::invalid_number : text::eof_in_value);
    while (digit_at(index_)) ++index_;
    return {};
  };
  if (peek_byte() == '.') {
    ++index_;
    TRY(require_digits());
  }
  if (peek_byte() == 'e' || peek_byte() == 'E') {
    ++index_;
    if (peek_byte() == '+' || peek_byte() == '-') ++index_;
    TRY(require_digits());
  }
  return {};
}

Result<unsigned> Reader::read_hex4() {
  if (index_ + 4 > text_.size()) {
    index_ = text_.size();
    return error_here(text::eof_in_string);
  }
  unsigned value = 0;
  for (int k = 0; k < 4; ++k) {
    const int digit = ascii::hex_digit_value(text_[index_ + k]);
    if (digit < 0) {
      index_ += 4;
      return error_here(text::invalid_escape);
    }
    value = value * 16 + static_cast<unsigned>(digit);
  }
  index_ += 4;
  return value;
}

Status Reader::read_escape(std::string& out) {
  if (index_ >= text_.size()) return error_here(text::eof_in_string);
  const char c = text_[index_++];
  switch (c) {
    case '"': out += '"'; return {};
    case '\\': out += '\\'; return {};
    case '/': out += '/'; return {};
    case 'b': out += '\b'; return {};
    case 'f': out += '\f'; return {};
    case 'n': out += '\n'; return {};
    case 'r': out += '\r'; return {};
    case 't': out += '\t'; return {};
    case 'u': break;
    default: return error_here(text::invalid_escape);
  }
  const unsigned first = TRY(read_hex4());
  if (first >= 0xDC00 && first <= 0xDFFF) return error_here(text::lone_leading_surrogate);
  if (first < 0xD800 || first > 0xDBFF) {
    uni::append_utf8(out, static_cast<char32_t>(first));
    return {};
  }
  // A leading surrogate must be followed by an escaped trailing one.
  if (index_ >= text_.size()) return error_here(text::eof_in_string);
  if (text_[index_++] != '\\') return error_here(text::unexpected_end_of_hex_escape);
  if (index_ >= text_.size()) return error_here(text::eof_in_string);
  if (text_[index_++] != 'u') return error_here(text::unexpected_end_of_hex_escape);
  const unsigned second = TRY(read_hex4());
  if (second < 0xDC00 || second > 0xDFFF) return error_here(text::lone_leading_surrogate);
  uni::append_utf8(out, static_cast<char32_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00)));
  return {};
}

Status Reader::skip_utf8_sequence() {
  const std::size_t length = uni::utf8_sequence_length(static_cast<unsigned char>(text_[index_]));
  if (length == 0 || index_ + length > text_.size() || !uni::is_valid_utf8(text_.substr(index_, length))) {
    ++index_;
    return error_here(text::invalid_code_point);
  }
  index_ += length;
  return {};
}

Result<std::string> Reader::read_string() {
  std::string out;
  TRY(read_string_into(out));
  return out;
}

std::size_t Reader::end_of_plain_run(std::size_t from) const { return json::end_of_plain_run(text_, from); }

// Bytes that stand for themselves (plain ASCII and well-formed UTF-8) are passed over and
// copied a whole run at once, when an escape or the closing quotation mark ends the run.
Status Reader::read_string_into(std::string& out) {
  ++index_;  // the opening quotation mark
  const std::size_t run = index_;
  index_ = end_of_plain_run(index_);
  if (index_ < text_.size() && text_[index_] == '"') {
    // The common case, a name or a short text: one run of plain ASCII.
    out.assign(text_.data() + run, index_ - run);
    ++index_;
    return {};
  }
  return read_string_rest(out, run);
}

Status Reader::read_string_rest(std::string& out, std::size_t run) {
  const char* const bytes = text_.data();
  while (true) {
    if (index_ >= text_.size()) return error_here(text::eof_in_string);
    const auto byte = static_cast<unsigned char>(bytes[index_]);
    if (byte == '"') {
      out.append(bytes + run, index_ - run);
      ++index_;
      return {};
    }
    if (byte == '\\') {
      out.append(bytes + run, index_ - run);
      ++index_;
      TRY(read_escape(out));
      run = index_;
    } else if (byte < 0x20) {
      ++index_;
      return error_here(text::control_character_in_string);
    } else {
      TRY(skip_utf8_sequence());
    }
    index_ = end_of_plain_run(index_);
  }
}

Status Reader::enter_array() {
  if (depth_ >= max_depth) return error_at_peek(text::recursion_limit);
  ++depth_;
  ++index_;
  return {};
}

Result<bool> Reader::more_items(bool first) {
  skip_white_space();
  const int c = peek_byte();
  if (c == -1) return error_at_peek(text::eof_in_list);
  if (c == ']') {
    ++index_;
    --depth_;
    return false;
  }
  if (first) return true;
  if (c != ',') return error_at_peek(text::expected_comma_or_bracket);
  ++index_;
  skip_white_space();
  if (peek_byte() == ']') return error_at_peek(text::trailing_comma);
  if (peek_byte() == -1) return error_at_peek(text::eof_in_value);
  return true;
}

Status Reader::enter_object() {
  if (depth_ >= max_depth) return error_at_peek(text::recursion_limit);
  ++depth_;
  ++index_;
  return {};
}

Result<bool> Reader::more_members(bool first) {
  skip_white_space();
  int c = peek_byte();
  if (c == -1) return error_at_peek(text::eof_in_object);
  if (c == '}') {
    ++index_;
    --depth_;
    return false;
  }
  if (!first) {
    if (c != ',') return error_at_peek(text::expected_comma_or_brace);
    ++index_;
    skip_white_space();
    c = peek_byte();
    if (c == '}') return error_at_peek(text::trailing_comma);
    if (c == -1) return error_at_peek(text::eof_in_value);
  }
  if (c != '"') return error_at_peek(text::key_not_a_string);
  return true;
}

Result<std::string> Reader::read_name() {
  std::string name;
  TRY(read_name_into(name));
  return name;
}

Status Reader::read_name_into(std::string& name) {
  TRY(read_string_into(name));
  skip_white_space();
  const int c = peek_byte();
  if (c == -1) return error_at_peek(text::eof_in_object);
  if (c != ':') return error_at_peek(text::expected_colon);
  ++index_;
  return {};
}

Status Reader::read_array_into(Array& items) {
  TRY(enter_array());
  bool first = true;
  while (TRY(more_items(first))) {
    if (first) items.reserve(first_array_capacity);
    first = false;
    TRY(read_value_into(items.emplace_back()));
  }
  return {};
}

namespace {

// Where a member read last (at the back) appeared before, if it did. A repeated name is
// looked for among the members before it; past a few members, through an index of their
// names, made when first needed and kept up to date by each call.
using NameIndex = std::unordered_map<std::string, std::size_t>;

std::optional<std::size_t> earlier_position(const std::vector<Member>& members, std::unique_ptr<NameIndex>& index) {
  constexpr std::size_t indexed_from = 16;
  const std::size_t last = members.size() - 1;
  const std::string& name = members[last].name;
  if (last <= indexed_from) {
    for (std::size_t i = 0; i < last; ++i)
      if (members[i].name == name) return i;
    return std::nullopt;
  }
  if (!index) {
    index = std::make_unique<NameIndex>();
    for (std::size_t i = 0; i < last; ++i) index->emplace(members[i].name, i);
  }
  const auto [found, added] = index->emplace(name, last);
  if (added) return std::nullopt;
  return found->second;
}

}  // namespace

// Members are read into a new slot at the back; a name given again moves its later value
// to the earlier member and gives the slot up, so the earlier position is kept.
Status Reader::read_object_into(std::vector<Member>& members) {
  TRY(enter_object());
  std::unique_ptr<NameIndex> index;
  bool first = true;
  while (TRY(more_members(first))) {
    if (first) members.reserve(first_object_capacity);
    first = false;
    Member& member = members.emplace_back();
    TRY(read_name_into(member.name));
    TRY(read_value_into(member.value));
    if (const std::optional<std::size_t> earlier = earlier_position(members, index)) {
      members[*earlier].value = std::move(member.value);
      members.pop_back();
    }
  }
  return {};
}

Status Reader::finish() {
  skip_white_space();
  if (index_ < text_.size()) return error_at_peek(text::trailing_characters);
  return {};
}

Result<Value> parse(std::string_view text) {
  Reader reader(text);
  Result<Value> value = reader.read_value();
  if (!value.ok()) return value;
  TRY(reader.finish());
  return value;
}

}  // namespace json
