#pragma once
// JSON for the engine and the desktop: a value type that keeps every number as its exact
// decimal text and every object's members in insertion order, a writer (compact, or with
// ", " and ": " separators), a reader with line-and-column error texts, and a record
// mapper that reads declared records straight from text.
//
// Sections:
//   1. Values          Value, Array, Object, Member
//   2. Number text     float_text and the number constructors
//   3. Writer          write, write_string
//   4. Reader          Reader (the streaming reader both parse and the mapper use), parse
//   5. Record mapper   field declarations, read_as<T>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zelq/platform/messages.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"

namespace json {

// ---------------------------------------------------------------------------------------
// 1. Values
// ---------------------------------------------------------------------------------------

enum class Type { null, boolean, number, string, array, object };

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
  bool is_null() const { return type() == Type::null; }
  bool is_bool() const { return type() == Type::boolean; }
  bool is_number() const { return type() == Type::number; }
  bool is_string() const { return type() == Type::string; }
  bool is_array() const { return type() == Type::array; }
  bool is_object() const { return type() == Type::object; }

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
  compact,  // no white space between tokens
  spaced,   // ", " between items and ": " after names
};

std::string write(const Value& value, Layout layout = Layout::compact);
void write_to(std::string& out, const Value& value, Layout layout = Layout::compact);

// Appends the text as a JSON string: quotation mark and backslash escaped, \b \t \n \f \r,
// other characters below U+0020 as \u00xx, everything else as UTF-8 (a malformed byte
// becomes U+FFFD, so the output is always valid).
void write_string(std::string& out, std::string_view text);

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
  enum class Next { null, boolean, number, string, array, object, end, other };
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

// ---------------------------------------------------------------------------------------
// 5. Record mapper
// ---------------------------------------------------------------------------------------
//
// A record type declares its members once, beside its definition, with a function found
// by argument-dependent lookup:
//
//   struct Output { std::string symbol, meaning, unit; };
//   constexpr auto json_record(json::Tag<Output>) {
//     return json::record("Output", json::defaulted("symbol", &Output::symbol),
//                         json::defaulted("meaning", &Output::meaning),
//                         json::defaulted("unit", &Output::unit));
//   }
//
// A record reads from an object (members of other names are skipped with their values; a
// required member that is missing fails with "missing field `{}`"; a member given twice
// fails with "duplicate field `{}`") or from an array of its member values in declaration
// order (members missing at the end take their defaults unless required). Defaulted
// members keep the value of the default-constructed record.
//
// Member types: std::string, bool, integers, double, Value, std::optional<T> (null gives
// none), std::vector<T>, std::pair and std::tuple (an array of exactly that many items),
// maps from text (std::map, std::unordered_map; a name given twice keeps the later
// value), and records.

template <class T>
struct Tag {};

enum class Presence { required, defaulted };

template <class Record, class MemberType>
struct Field {
  std::string_view name;
  MemberType Record::*member;
  Presence presence;
};

template <class Record, class MemberType>
constexpr Field<Record, MemberType> required(std::string_view name, MemberType Record::*member) {
  return {name, member, Presence::required};
}

template <class Record, class MemberType>
constexpr Field<Record, MemberType> defaulted(std::string_view name, MemberType Record::*member) {
  return {name, member, Presence::defaulted};
}

template <class... Fields>
struct RecordDeclaration {
  std::string_view name;
  std::tuple<Fields...> fields;
};

template <class... Fields>
constexpr RecordDeclaration<Fields...> record(std::string_view name, Fields... fields) {
  return {name, std::tuple<Fields...>(fields...)};
}

template <class T>
concept DeclaredRecord = requires { json_record(Tag<T>{}); };

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsTextMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

// The description of a value that was found where another was expected
// ("string \"x\"", "integer `5`", "sequence", ...).
std::string describe_unexpected(const Value& value);
// "integer `256`" when the number text is an integer, else "floating point `1.5`".
std::string describe_number(const std::string& text);
// Fails with "invalid type: {found}, expected {expected}" after reading the value.
Status wrong_type(Reader& reader, std::string_view expected);
// Reads a number that must be an integer within [min, max]: "invalid type: floating point
// `{}`, ..." for a fraction or exponent, "invalid value: integer `{}`, ..." out of range.
Result<__int128> read_integer_in(Reader& reader, std::string_view expected, __int128 min, __int128 max);

template <class T>
std::string expected_name();

template <class T>
Status read_into(Reader& reader, T& out);

template <class Integer>
consteval std::string_view integer_name() {
  constexpr bool is_signed = std::is_signed_v<Integer>;
  switch (sizeof(Integer)) {
    case 1: return is_signed ? "i8" : "u8";
    case 2: return is_signed ? "i16" : "u16";
    case 4: return is_signed ? "i32" : "u32";
    default: return is_signed ? "i64" : "u64";
  }
}

template <class T>
std::string expected_name() {
  if constexpr (std::is_same_v<T, std::string>) return std::string(platform::text::a_string);
  else if constexpr (std::is_same_v<T, bool>) return std::string(platform::text::a_boolean);
  else if constexpr (std::is_integral_v<T>) return std::string(integer_name<T>());
  else if constexpr (std::is_floating_point_v<T>) return "f64";
  else if constexpr (IsOptional<T>::value) return expected_name<typename T::value_type>();
  else if constexpr (IsVector<T>::value) return std::string(platform::text::a_sequence);
  else if constexpr (IsTuple<T>::value) return msg::fill(platform::text::a_tuple, std::tuple_size_v<T>);
  else if constexpr (IsTextMap<T>::value) return std::string(platform::text::a_map);
  else if constexpr (DeclaredRecord<T>) return msg::fill(platform::text::a_record, json_record(Tag<T>{}).name);
  else return std::string(platform::text::any_value);
}

template <class Integer>
Status read_integer(Reader& reader, Integer& out) {
  if (reader.peek_next() != Reader::Next::number) return wrong_type(reader, integer_name<Integer>());
  out = static_cast<Integer>(TRY(read_integer_in(reader, integer_name<Integer>(),
                                                  static_cast<__int128>(std::numeric_limits<Integer>::min()),
                                                  static_cast<__int128>(std::numeric_limits<Integer>::max()))));
  return {};
}

template <class Tuple, std::size_t... I>
Status read_tuple_items(Reader& reader, Tuple& out, std::index_sequence<I...>) {
  constexpr std::size_t size = sizeof...(I);
  Status status;
  std::size_t count = 0;
  auto read_one = [&](auto& item) {
    if (!status.ok()) return;
    auto more = reader.more_items(count == 0);
    if (!more.ok()) {
      status = std::move(more).error();
      return;
    }
    if (!more.value()) {
      status = reader.error_here(msg::fill(platform::text::invalid_tuple_length, count, size));
      return;
    }
    status = read_into(reader, item);
    ++count;
  };
  (read_one(std::get<I>(out)), ...);
  TRY(status);
  if (TRY(reader.more_items(size == 0))) return reader.error_at_peek(platform::text::trailing_characters);
  return {};
}

template <class Record, class Declaration>
Status read_record_from_object(Reader& reader, Record& out, const Declaration& declaration) {
  constexpr std::size_t count = std::tuple_size_v<decltype(declaration.fields)>;
  bool seen[count + 1] = {};
  TRY(reader.enter_object());
  bool first = true;
  while (TRY(reader.more_members(first))) {
    first = false;
    std::string name = TRY(reader.read_name());
    Status status;
    bool known = false;
    std::size_t position = 0;
    std::apply(
        [&](const auto&... fields) {
          auto try_field = [&](const auto& field) {
            if (!known && field.name == name) {
              known = true;
              if (seen[position]) {
                status = reader.error_here(msg::fill(platform::text::duplicate_field, field.name));
              } else {
                seen[position] = true;
                status = read_into(reader, out.*(field.member));
              }
            }
            ++position;
          };
          (try_field(fields), ...);
        },
        declaration.fields);
    TRY(status);
    if (!known) TRY(reader.read_value());
  }
  std::string missing;
  std::size_t position = 0;
  std::apply(
      [&](const auto&... fields) {
        auto check = [&](const auto& field) {
          if (missing.empty() && field.presence == Presence::required && !seen[position]) missing = field.name;
          ++position;
        };
        (check(fields), ...);
      },
      declaration.fields);
  if (!missing.empty()) return reader.error_here(msg::fill(platform::text::missing_field, missing));
  return {};
}

template <class Record, class Declaration>
Status read_record_from_array(Reader& reader, Record& out, const Declaration& declaration) {
  constexpr std::size_t count = std::tuple_size_v<decltype(declaration.fields)>;
  TRY(reader.enter_array());
  Status status;
  std::size_t read = 0;
  bool ended = false;
  std::apply(
      [&](const auto&... fields) {
        auto read_one = [&](const auto& field) {
          if (!status.ok() || ended) {
            if (status.ok() && field.presence == Presence::required)
              status = reader.error_here(
                  msg::fill(platform::text::invalid_record_length, read, declaration.name, count));
            return;
          }
          auto more = reader.more_items(read == 0);
          if (!more.ok()) {
            status = std::move(more).error();
          } else if (!more.value()) {
            ended = true;
            if (field.presence == Presence::required)
              status = reader.error_here(
                  msg::fill(platform::text::invalid_record_length, read, declaration.name, count));
          } else {
            status = read_into(reader, out.*(field.member));
            ++read;
          }
        };
        (read_one(fields), ...);
      },
      declaration.fields);
  TRY(status);
  if (!ended && TRY(reader.more_items(read == 0))) return reader.error_at_peek(platform::text::trailing_characters);
  return {};
}

template <class T>
Status read_into(Reader& reader, T& out) {
  using Next = Reader::Next;
  if constexpr (std::is_same_v<T, Value>) {
    out = TRY(reader.read_value());
    return {};
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (reader.peek_next() != Next::string) return wrong_type(reader, expected_name<T>());
    out = TRY(reader.read_string());
    return {};
  } else if constexpr (std::is_same_v<T, bool>) {
    if (reader.peek_next() != Next::boolean) return wrong_type(reader, expected_name<T>());
    out = TRY(reader.read_value()).as_bool();
    return {};
  } else if constexpr (std::is_integral_v<T>) {
    return read_integer(reader, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (reader.peek_next() != Next::number) return wrong_type(reader, expected_name<T>());
    out = static_cast<T>(*TRY(reader.read_value()).to_double());
    return {};
  } else if constexpr (IsOptional<T>::value) {
    if (reader.peek_next() == Next::null) {
      TRY(reader.read_value());
      out.reset();
      return {};
    }
    typename T::value_type inner{};
    TRY(read_into(reader, inner));
    out = std::move(inner);
    return {};
  } else if constexpr (IsVector<T>::value) {
    if (reader.peek_next() != Next::array) return wrong_type(reader, expected_name<T>());
    TRY(reader.enter_array());
    out.clear();
    bool first = true;
    while (TRY(reader.more_items(first))) {
      first = false;
      typename T::value_type item{};
      TRY(read_into(reader, item));
      out.push_back(std::move(item));
    }
    return {};
  } else if constexpr (IsTuple<T>::value) {
    if (reader.peek_next() != Next::array) return wrong_type(reader, expected_name<T>());
    TRY(reader.enter_array());
    return read_tuple_items(reader, out, std::make_index_sequence<std::tuple_size_v<T>>());
  } else if constexpr (IsTextMap<T>::value) {
    if (reader.peek_next() != Next::object) return wrong_type(reader, expected_name<T>());
    TRY(reader.enter_object());
    out.clear();
    bool first = true;
    while (TRY(reader.more_members(first))) {
      first = false;
      std::string name = TRY(reader.read_name());
      typename T::mapped_type item{};
      TRY(read_into(reader, item));
      out.insert_or_assign(std::move(name), std::move(item));
    }
    return {};
  } else if constexpr (DeclaredRecord<T>) {
    const auto declaration = json_record(Tag<T>{});
    const Next next = reader.peek_next();
    if (next == Next::object) return read_record_from_object(reader, out, declaration);
    if (next == Next::array) return read_record_from_array(reader, out, declaration);
    return wrong_type(reader, expected_name<T>());
  } else {
    static_assert(sizeof(T) == 0, "json::read_as: no reading rule for this member type");
  }
}

}  // namespace detail

// Reads a whole text as a T by the record mapper's rules; only white space may follow.
template <class T>
Result<T> read_as(std::string_view text) {
  Reader reader(text);
  T out{};
  TRY(detail::read_into(reader, out));
  TRY(reader.finish());
  return out;
}

}  // namespace json
