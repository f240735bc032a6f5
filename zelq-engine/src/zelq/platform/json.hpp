#pragma once
// JSON for the engine and the desktop: a value type that keeps every number as its exact
// decimal text and every object's members in insertion order, a writer (compact, or with
// ", " and ": " separators) and a reader with line-and-column error texts. The record
// mapper, which reads declared records straight from text, is in json_records.hpp.
//
// Sections:
//   1. Values          Value, Array, Object, Member
//   2. Number text     float_text and the number constructors
//   3. Writer          write, write_string, TextWriter
//   4. Reader          Reader (the streaming reader both parse and the mapper use), parse

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "zelq/platform/result.hpp"

namespace json {

// ---------------------------------------------------------------------------------------
// 1. Values
// ---------------------------------------------------------------------------------------

enum class Type { Null, Boolean, Number, String, Array, Object };

class Value;
struct Member;
using Array = std::vector<Value>;

// Members in insertion order. Setting a name already present replaces its value in place,
// so a member given twice keeps the earlier position and the later value.
class Object {
 public:
  Object() = default;
  Object(std::initializer_list<Member> members);
  // Members whose names differ, taken over in their order.
  explicit Object(std::vector<Member> members);

  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  void set(std::string name, Value value);
  // Appends without looking for the name; for callers that know it is new.
  void append(std::string name, Value value);
  // Removes the member of that name, the others keeping their order; false when absent.
  bool remove(std::string_view name);

  std::size_t size() const;
  bool empty() const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;
  const Member& operator[](std::size_t index) const;
  bool operator==(const Object& other) const;

 private:
  friend class Reader;  // reads members straight into place
  std::vector<Member> members_;
};

// A number's exact decimal text, as written in JSON ("1.50", "-0", "1E5").
struct NumberText {
  std::string text;
  bool operator==(const NumberText&) const = default;
};

class Value {
 public:
  // Defined below Member: the variant's steps need Object's members complete.
  Value();
  Value(std::nullptr_t);
  Value(bool flag);
  Value(const char* text);
  Value(std::string text);
  Value(std::string_view text);
  Value(Array items);
  Value(Object members);
  // Numbers are made by the named constructors below, never by implicit conversion.
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Value(T) = delete;

  // A float in the system's float notation (see float_text); null when not finite.
  static Value number(double x);
  static Value integer(std::int64_t n);
  static Value unsigned_integer(std::uint64_t n);
  // The text must be a JSON number; none otherwise.
  static std::optional<Value> number_text(std::string_view text);

  Type type() const { return static_cast<Type>(data_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_bool() const { return type() == Type::Boolean; }
  bool is_number() const { return type() == Type::Number; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  // Reading the wrong kind is a programming error that stops the thread.
  bool as_bool() const;
  const std::string& as_number_text() const;
  const std::string& as_string() const;
  const Array& as_array() const;
  Array& as_array();
  const Object& as_object() const;
  Object& as_object();

  // The number's text as a signed 64-bit integer, when it is one (digits only, in range).
  std::optional<std::int64_t> to_int64() const;
  // The number's text as the nearest double (ties to even); overflow gives infinity.
  // None when this is not a number.
  std::optional<double> to_double() const;

  // The member of an object; nothing for an absent member or a value that is no object.
  const Value* find(std::string_view name) const;

  bool operator==(const Value& other) const = default;

 private:
  friend class Reader;  // reads a value straight into place
  std::variant<std::monostate, bool, NumberText, std::string, Array, Object> data_;
};

struct Member {
  std::string name;
  Value value;
  bool operator==(const Member&) const = default;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool flag) : data_(flag) {}
inline Value::Value(const char* text) : data_(std::string(text)) {}
inline Value::Value(std::string text) : data_(std::move(text)) {}
inline Value::Value(std::string_view text) : data_(std::string(text)) {}
inline Value::Value(Array items) : data_(std::move(items)) {}
inline Value::Value(Object members) : data_(std::move(members)) {}

// Equality of JSON meaning rather than of layout: numbers by their exact texts (1 and 1.0
// differ), objects by their members whatever their order. `==` on Value compares object
// members in order and serves callers that care about the written form.
bool json_value_eq(const Value& a, const Value& b);

// ---------------------------------------------------------------------------------------
// 2. Number text
// ---------------------------------------------------------------------------------------

// A finite float in the system's notation: shortest round-trip digits; plain notation
// for 1e-5 <= |x| < 1e16 with ".0" on whole values (0.00001, 1000000000000000.0);
// otherwise one digit, the other digits after a point, "e", the exponent's sign and its
// digits without leading zeros (1e-7, 2.5e+16). Not finite: "null".
std::string float_text(double x);

// The most bytes float_text writes: a sign, 17 digits with a point and "e-324", or a
// sign, "0.0000" and 17 digits.
inline constexpr std::size_t float_text_capacity = 32;
// Writes float_text(x) into a buffer of at least float_text_capacity bytes and returns
// the end of what was written.
char* write_float_text(char* first, double x);
// Appends float_text(x) to the text; for writers that build their output directly.
void append_float_text(std::string& out, double x);

// True when the text is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_number_text(std::string_view text);

// ---------------------------------------------------------------------------------------
// 3. Writer
// ---------------------------------------------------------------------------------------

enum class Layout {
  Compact,  // no white space between tokens
  Spaced,   // ", " between items and ": " after names
};

std::string write(const Value& value, Layout layout = Layout::Compact);
void write_to(std::string& out, const Value& value, Layout layout = Layout::Compact);

// Appends the text as a JSON string: quotation mark and backslash escaped, \b \t \n \f \r,
// other characters below U+0020 as \u00xx, everything else as UTF-8 (a malformed byte
// becomes U+FFFD, so the output is always valid).
void write_string(std::string& out, std::string_view text);

// The bytes that a JSON string holds as they are: printable ASCII, from the blank up to
// the first byte beyond ASCII, other than the quotation mark and the backslash. The
// writer and the reader pass over runs of them; every other byte is escaped, refused or
// read as part of a UTF-8 sequence on its own.
inline constexpr unsigned char first_plain_byte = ' ';
inline constexpr unsigned char first_byte_beyond_ascii = 0x80;
constexpr bool is_plain_string_byte(unsigned char byte) {
  return byte >= first_plain_byte && byte < first_byte_beyond_ascii && byte != '"' && byte != '\\';
}

// A writer of one JSON text into a string whose room is made ahead: the parts are stored
// in place, without a capacity check and a call for every character, and the string grows
// only when a part needs more room than was expected. For writers that build a long text
// part by part (the solver's answer).
class TextWriter {
 public:
  // Makes room for `expected` bytes at once.
  explicit TextWriter(std::size_t expected);

  void raw(char c) {
    *room(1) = c;
    ++used_;
  }
  // Written as it is; inline, so that a text of a size known when compiled (a member's
  // name) is copied without a call.
  void raw(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  // As write_string writes it. A short text of plain bytes, the common case (a name, a
  // unit, a code), is copied here byte by byte; any other goes the general way.
  void string(std::string_view text) {
    constexpr std::size_t short_text = 16;
    if (text.size() <= short_text) {
      char* const at = room(text.size() + 2);
      std::size_t i = 0;
      for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!is_plain_string_byte(byte)) break;
        at[i + 1] = static_cast<char>(byte);
      }
      if (i == text.size()) {
        at[0] = '"';
        at[i + 1] = '"';
        used_ += i + 2;
        return;
      }
    }
    string_in_general(text);
  }
  void float_number(double x);  // as append_float_text writes it
  void value(const Value& value);  // as write_to writes it, compactly

  // The text written; the writer is left empty.
  std::string take();

 private:
  // The place for the next `size` bytes, the string grown when it lacks them.
  char* room(std::size_t size) {
    if (text_.size() - used_ < size) grow(size);
    return text_.data() + used_;
  }
  void grow(std::size_t size);
  void string_in_general(std::string_view text);

  std::string text_;
  std::size_t used_ = 0;
};

// ---------------------------------------------------------------------------------------
// 4. Reader
// ---------------------------------------------------------------------------------------

using Error = zelq::ErrorText;
template <class T>
using Result = zelq::Result<T, Error>;
using Status = zelq::Result<void, Error>;

// Nesting of arrays and objects beyond this depth is refused rather than recursed into.
inline constexpr int max_depth = 128;

// A pull reader over one text. Every error text ends with " at line L column C", where
// the column counts bytes from the start of the line and names the offending byte (or
// the last byte of the text at its end).
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // What the next value begins with, after white space; end at the end of the text.
  enum class Next { Null, Boolean, Number, String, Array, Object, End, Other };
  Next peek_next();

  Result<Value> read_value();
  Result<std::string> read_string();

  // Arrays: enter_array, then more_items(first) before each element; it consumes the
  // separators and the closing bracket and says whether an element follows.
  Status enter_array();
  Result<bool> more_items(bool first);
  // Objects: enter_object, then more_members(first) before each member; when it says one
  // follows, read_name gives the member's name and consumes the colon.
  Status enter_object();
  Result<bool> more_members(bool first);
  Result<std::string> read_name();

  // Only white space may follow the value.
  Status finish();

  // An error at the byte just read (the last one consumed).
  Error error_here(std::string_view message) const;
  // An error at the next byte, not yet read.
  Error error_at_peek(std::string_view message) const;

 private:
  Error error_at(std::size_t index, std::string_view message) const;
  int peek_byte();  // -1 at the end
  void skip_white_space();
  Status read_literal(std::string_view rest);
  Status read_value_into(Value& out);
  Status skip_number();
  Status read_string_into(std::string& out);
  // The string after its first run of plain bytes, which began at `run`.
  Status read_string_rest(std::string& out, std::size_t run);
  // The index of the first byte from `from` on that a string cannot hold as it is.
  std::size_t end_of_plain_run(std::size_t from) const;
  Status read_escape(std::string& out);
  Result<unsigned> read_hex4();
  Status skip_utf8_sequence();
  Status read_name_into(std::string& name);
  Status read_array_into(Array& items);
  Status read_object_into(std::vector<Member>& members);

  std::string_view text_;
  std::size_t index_ = 0;
  int depth_ = 0;
};

// Reads a whole text as one value; only white space may follow it.
Result<Value> parse(std::string_view text);

}  // namespace json
