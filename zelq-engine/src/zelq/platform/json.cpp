// JSON values, number text, writer, reader and the non-template part of the record mapper.

#include "zelq/platform/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace json {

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

[[noreturn]] void wrong_kind(const char* wanted) { zelq::stop_thread(msg::fill("json value is not {}", wanted)); }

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
  if (!is_bool()) wrong_kind("a boolean");
  return std::get<bool>(data_);
}
const std::string& Value::as_number_text() const {
  if (!is_number()) wrong_kind("a number");
  return std::get<NumberText>(data_).text;
}
const std::string& Value::as_string() const {
  if (!is_string()) wrong_kind("a string");
  return std::get<std::string>(data_);
}
const Array& Value::as_array() const {
  if (!is_array()) wrong_kind("an array");
  return std::get<Array>(data_);
}
Array& Value::as_array() {
  if (!is_array()) wrong_kind("an array");
  return std::get<Array>(data_);
}
const Object& Value::as_object() const {
  if (!is_object()) wrong_kind("an object");
  return std::get<Object>(data_);
}
Object& Value::as_object() {
  if (!is_object()) wrong_kind("an object");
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
    case Type::array: {
      const Array& left = a.as_array();
      const Array& right = b.as_array();
      return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), json_value_eq);
    }
    case Type::object: {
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

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_number_text(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && is_digit(text[i])) ++i;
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
// Writer
// ---------------------------------------------------------------------------------------

namespace {

bool plain_json_byte(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

// Whether one of a word's eight bytes is no plain byte: from 0x80, below 0x20, a
// quotation mark or a backslash. The byte tests tell whether such a byte exists, not
// which one it is.
bool word_needs_care(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  auto has_zero_byte = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
  const bool has_control = ((word - ones * 0x20) & ~word & highs) != 0;
  return (word & highs) != 0 || has_control || has_zero_byte(word ^ (ones * '"')) ||
         has_zero_byte(word ^ (ones * '\\'));
}

// The length of the run of plain bytes from `from` on: eight bytes at a time while they
// are all plain, then byte by byte.
std::size_t plain_run(std::string_view text, std::size_t from) {
  std::size_t end = from;
  for (std::uint64_t word; end + sizeof word <= text.size(); end += sizeof word) {
    std::memcpy(&word, text.data() + end, sizeof word);
    if (word_needs_care(word)) break;
  }
  while (end < text.size() && plain_json_byte(static_cast<unsigned char>(text[end]))) ++end;
  return end - from;
}

// Writes the byte at i, which needs care: its escape, or the UTF-8 sequence it starts;
// returns the index after what was consumed.
std::size_t write_special(std::string& out, std::string_view text, std::size_t i) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte >= 0x80) {
    // Copy one well-formed sequence as it is; a malformed byte becomes U+FFFD.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (i + length <= text.size() && uni::is_valid_utf8(text.substr(i, length))) {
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
  if (i == text.size()) {
    // The common text is plain ASCII throughout: one copy between its quotation marks.
    const std::size_t at = out.size();
    out.resize(at + text.size() + 2);
    char* const written = out.data() + at;
    written[0] = '"';
    text.copy(written + 1, text.size());
    written[text.size() + 1] = '"';
    return;
  }
  out += '"';
  out.append(text.data(), i);
  while (i < text.size()) {
    i = write_special(out, text, i);
    const std::size_t run = plain_run(text, i);
    out.append(text.data() + i, run);
    i += run;
  }
  out += '"';
}

void write_to(std::string& out, const Value& value, Layout layout) {
  const char* item_separator = layout == Layout::spaced ? ", " : ",";
  const char* name_separator = layout == Layout::spaced ? ": " : ":";
  switch (value.type()) {
    case Type::null: out += "null"; return;
    case Type::boolean: out += value.as_bool() ? "true" : "false"; return;
    case Type::number: out += value.as_number_text(); return;
    case Type::string: write_string(out, value.as_string()); return;
    case Type::array: {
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
    case Type::object: {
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

// ---------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------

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
  return Error{msg::fill("{} at line {} column {}", message, line, column)};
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
    case -1: return Next::end;
    case 'n': return Next::null;
    case 't':
    case 'f': return Next::boolean;
    case '"': return Next::string;
    case '[': return Next::array;
    case '{': return Next::object;
    default: {
      const int c = peek_byte();
      return c == '-' || (c >= '0' && c <= '9') ? Next::number : Next::other;
    }
  }
}

Status Reader::read_literal(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) return error_here("EOF while parsing a value");
    if (text_[index_++] != expected) return error_here("expected ident");
  }
  return {};
}

Result<Value> Reader::read_value() {
  switch (peek_next()) {
    case Next::end: return error_at_peek("EOF while parsing a value");
    case Next::other: return error_at_peek("expected value");
    case Next::null:
      ++index_;
      TRY(read_literal("ull"));
      return Value();
    case Next::boolean: {
      const bool flag = text_[index_++] == 't';
      TRY(read_literal(flag ? "rue" : "alse"));
      return Value(flag);
    }
    case Next::number: return *Value::number_text(TRY(read_number()));
    case Next::string: return Value(TRY(read_string()));
    case Next::array: return read_array_value();
    case Next::object: return read_object_value();
  }
  return error_at_peek("expected value");
}

Result<std::string> Reader::read_number() {
  const std::size_t start = index_;
  auto digit_at = [&](std::size_t i) { return i < text_.size() && is_digit(text_[i]); };
  if (text_[index_] == '-') ++index_;
  if (index_ >= text_.size()) return error_here("invalid number");
  const char first = text_[index_++];
  if (first == '0') {
    if (digit_at(index_)) return error_at_peek("invalid number");
  } else if (is_digit(first)) {
    while (digit_at(index_)) ++index_;
  } else {
    return error_here("invalid number");
  }
  // A point or an exponent needs at least one digit after it.
  auto require_digits = [&]() -> Status {
    if (!digit_at(index_))
      return error_at_peek(index_ < text_.size() ? "invalid number" : "EOF while parsing a value");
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
  return std::string(text_.substr(start, index_ - start));
}

Result<unsigned> Reader::read_hex4() {
  if (index_ + 4 > text_.size()) {
    index_ = text_.size();
    return error_here("EOF while parsing a string");
  }
  unsigned value = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = text_[index_ + k];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else {
      index_ += 4;
      return error_here("invalid escape");
    }
    value = value * 16 + digit;
  }
  index_ += 4;
  return value;
}

Status Reader::read_escape(std::string& out) {
  if (index_ >= text_.size()) return error_here("EOF while parsing a string");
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
    default: return error_here("invalid escape");
  }
  const unsigned first = TRY(read_hex4());
  if (first >= 0xDC00 && first <= 0xDFFF) return error_here("lone leading surrogate in hex escape");
  if (first < 0xD800 || first > 0xDBFF) {
    uni::append_utf8(out, static_cast<char32_t>(first));
    return {};
  }
  // A leading surrogate must be followed by an escaped trailing one.
  if (index_ >= text_.size()) return error_here("EOF while parsing a string");
  if (text_[index_++] != '\\') return error_here("unexpected end of hex escape");
  if (index_ >= text_.size()) return error_here("EOF while parsing a string");
  if (text_[index_++] != 'u') return error_here("unexpected end of hex escape");
  const unsigned second = TRY(read_hex4());
  if (second < 0xDC00 || second > 0xDFFF) return error_here("lone leading surrogate in hex escape");
  uni::append_utf8(out, static_cast<char32_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00)));
  return {};
}

Status Reader::read_utf8_sequence(std::string& out) {
  const auto lead = static_cast<unsigned char>(text_[index_]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (index_ + length > text_.size() || !uni::is_valid_utf8(text_.substr(index_, length))) {
    ++index_;
    return error_here("invalid unicode code point");
  }
  out.append(text_.substr(index_, length));
  index_ += length;
  return {};
}

Result<std::string> Reader::read_string() {
  ++index_;  // the opening quotation mark
  std::string out;
  while (true) {
    if (index_ >= text_.size()) return error_here("EOF while parsing a string");
    const auto byte = static_cast<unsigned char>(text_[index_]);
    if (byte == '"') {
      ++index_;
      return out;
    }
    if (byte == '\\') {
      ++index_;
      TRY(read_escape(out));
    } else if (byte < 0x20) {
      ++index_;
      return error_here("control character (\\u0000-\\u001F) found while parsing a string");
    } else if (byte >= 0x80) {
      TRY(read_utf8_sequence(out));
    } else {
      // Copy the run of plain characters at once.
      std::size_t end = index_ + 1;
      while (end < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[end]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++end;
      }
      out.append(text_.substr(index_, end - index_));
      index_ = end;
    }
  }
}

Status Reader::enter_array() {
  if (depth_ >= max_depth) return error_at_peek("recursion limit exceeded");
  ++depth_;
  ++index_;
  return {};
}

Result<bool> Reader::more_items(bool first) {
  skip_white_space();
  const int c = peek_byte();
  if (c == -1) return error_at_peek("EOF while parsing a list");
  if (c == ']') {
    ++index_;
    --depth_;
    return false;
  }
  if (first) return true;
  if (c != ',') return error_at_peek("expected `,` or `]`");
  ++index_;
  skip_white_space();
  if (peek_byte() == ']') return error_at_peek("trailing comma");
  if (peek_byte() == -1) return error_at_peek("EOF while parsing a value");
  return true;
}

Status Reader::enter_object() {
  if (depth_ >= max_depth) return error_at_peek("recursion limit exceeded");
  ++depth_;
  ++index_;
  return {};
}

Result<bool> Reader::more_members(bool first) {
  skip_white_space();
  int c = peek_byte();
  if (c == -1) return error_at_peek("EOF while parsing an object");
  if (c == '}') {
    ++index_;
    --depth_;
    return false;
  }
  if (!first) {
    if (c != ',') return error_at_peek("expected `,` or `}`");
    ++index_;
    skip_white_space();
    c = peek_byte();
    if (c == '}') return error_at_peek("trailing comma");
    if (c == -1) return error_at_peek("EOF while parsing a value");
  }
  if (c != '"') return error_at_peek("key must be a string");
  return true;
}

Result<std::string> Reader::read_name() {
  std::string name = TRY(read_string());
  skip_white_space();
  const int c = peek_byte();
  if (c == -1) return error_at_peek("EOF while parsing an object");
  if (c != ':') return error_at_peek("expected `:`");
  ++index_;
  return name;
}

Result<Value> Reader::read_array_value() {
  TRY(enter_array());
  Array items;
  bool first = true;
  while (TRY(more_items(first))) {
    first = false;
    items.push_back(TRY(read_value()));
  }
  return Value(std::move(items));
}

Result<Value> Reader::read_object_value() {
  TRY(enter_object());
  // A repeated name is looked for among the members read so far; past a few members,
  // through an index of their names instead.
  constexpr std::size_t indexed_from = 16;
  std::unordered_map<std::string, std::size_t> positions;  // filled once there are more
  std::vector<Member> list;
  auto position_of = [&](const std::string& name) -> std::optional<std::size_t> {
    if (list.size() <= indexed_from) {
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return i;
      return std::nullopt;
    }
    if (positions.empty())
      for (std::size_t i = 0; i < list.size(); ++i) positions.emplace(list[i].name, i);
    const auto found = positions.find(name);
    if (found == positions.end()) return std::nullopt;
    return found->second;
  };
  bool first = true;
  while (TRY(more_members(first))) {
    first = false;
    std::string name = TRY(read_name());
    Value value = TRY(read_value());
    if (const std::optional<std::size_t> at = position_of(name)) {
      list[*at].value = std::move(value);
      continue;
    }
    if (!positions.empty()) positions.emplace(name, list.size());
    list.push_back(Member{std::move(name), std::move(value)});
  }
  return Value(Object(std::move(list)));
}

Status Reader::finish() {
  skip_white_space();
  if (index_ < text_.size()) return error_at_peek("trailing characters");
  return {};
}

Result<Value> parse(std::string_view text) {
  Reader reader(text);
  Value value = TRY(reader.read_value());
  TRY(reader.finish());
  return value;
}

// ---------------------------------------------------------------------------------------
// Record mapper
// ---------------------------------------------------------------------------------------

namespace detail {

std::string describe_number(const std::string& text) {
  const bool integral = text.find_first_of(".eE") == std::string::npos;
  return msg::fill(integral ? "integer `{}`" : "floating point `{}`", text);
}

std::string describe_unexpected(const Value& value) {
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return value.as_bool() ? "boolean `true`" : "boolean `false`";
    case Type::number: return describe_number(value.as_number_text());
    case Type::string: {
      std::string quoted;
      write_string(quoted, value.as_string());
      return "string " + quoted;
    }
    case Type::array: return "sequence";
    case Type::object: return "map";
  }
  return "value";
}

Status wrong_type(Reader& reader, std::string_view expected) {
  const Value found = TRY(reader.read_value());
  return reader.error_here(msg::fill("invalid type: {}, expected {}", describe_unexpected(found), expected));
}

Result<__int128> read_integer_in(Reader& reader, std::string_view expected, __int128 min, __int128 max) {
  const Value found = TRY(reader.read_value());
  const std::string& text = found.as_number_text();
  if (text.find_first_of(".eE") != std::string::npos)
    return reader.error_here(msg::fill("invalid type: {}, expected {}", describe_number(text), expected));
  // Digits beyond 39 exceed every range; stop accumulating before the sum could wrap.
  const bool negative = text[0] == '-';
  __int128 magnitude = 0;
  bool in_range = true;
  for (std::size_t i = negative ? 1 : 0; i < text.size() && in_range; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > static_cast<__int128>(std::numeric_limits<std::uint64_t>::max())) in_range = false;
  }
  const __int128 value = negative ? -magnitude : magnitude;
  if (!in_range || value < min || value > max)
    return reader.error_here(msg::fill("invalid value: integer `{}`, expected {}", text, expected));
  return value;
}

}  // namespace detail

}  // namespace json
