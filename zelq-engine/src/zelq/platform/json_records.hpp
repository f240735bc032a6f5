#pragma once
// The record mapper: reads a JSON text straight into declared C++ records, with the
// reader's line-and-column error texts. For the desktop's data and the tools that build
// it; the engine reads JSON as values (json.hpp).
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
#include <vector>

#include "zelq/platform/json.hpp"
#include "zelq/platform/messages.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"

namespace json {

template <class T>
struct Tag {};

enum class Presence { Required, Defaulted };

template <class Record, class MemberType>
struct Field {
  std::string_view name;
  MemberType Record::*member;
  Presence presence;
};

template <class Record, class MemberType>
constexpr Field<Record, MemberType> required(std::string_view name, MemberType Record::*member) {
  return {name, member, Presence::Required};
}

template <class Record, class MemberType>
constexpr Field<Record, MemberType> defaulted(std::string_view name, MemberType Record::*member) {
  return {name, member, Presence::Defaulted};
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
  if (reader.peek_next() != Reader::Next::Number) return wrong_type(reader, integer_name<Integer>());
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
          if (missing.empty() && field.presence == Presence::Required && !seen[position]) missing = field.name;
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
            if (status.ok() && field.presence == Presence::Required)
              status = reader.error_here(
                  msg::fill(platform::text::invalid_record_length, read, declaration.name, count));
            return;
          }
          auto more = reader.more_items(read == 0);
          if (!more.ok()) {
            status = std::move(more).error();
          } else if (!more.value()) {
            ended = true;
            if (field.presence == Presence::Required)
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
    if (reader.peek_next() != Next::String) return wrong_type(reader, expected_name<T>());
    out = TRY(reader.read_string());
    return {};
  } else if constexpr (std::is_same_v<T, bool>) {
    if (reader.peek_next() != Next::Boolean) return wrong_type(reader, expected_name<T>());
    out = TRY(reader.read_value()).as_bool();
    return {};
  } else if constexpr (std::is_integral_v<T>) {
    return read_integer(reader, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (reader.peek_next() != Next::Number) return wrong_type(reader, expected_name<T>());
    out = static_cast<T>(*TRY(reader.read_value()).to_double());
    return {};
  } else if constexpr (IsOptional<T>::value) {
    if (reader.peek_next() == Next::Null) {
      TRY(reader.read_value());
      out.reset();
      return {};
    }
    typename T::value_type inner{};
    TRY(read_into(reader, inner));
    out = std::move(inner);
    return {};
  } else if constexpr (IsVector<T>::value) {
    if (reader.peek_next() != Next::Array) return wrong_type(reader, expected_name<T>());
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
    if (reader.peek_next() != Next::Array) return wrong_type(reader, expected_name<T>());
    TRY(reader.enter_array());
    return read_tuple_items(reader, out, std::make_index_sequence<std::tuple_size_v<T>>());
  } else if constexpr (IsTextMap<T>::value) {
    if (reader.peek_next() != Next::Object) return wrong_type(reader, expected_name<T>());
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
    if (next == Next::Object) return read_record_from_object(reader, out, declaration);
    if (next == Next::Array) return read_record_from_array(reader, out, declaration);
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
