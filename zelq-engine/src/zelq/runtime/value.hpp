#pragma once
// The runtime's value and error types.
//
//   Kind, type_name        the 18 kinds in tag order and the names users see
//   PyError, Result        errors as values; Result<T> holds a T or a PyError
//   Block and payloads     counted, non-atomic shared payloads of the heap kinds
//   Access guards          shared / exclusive access to List, Set and Dict payloads
//   PyValue                the tagged value with its constructors and accessors
//   Basic services         value_clone, truthy, to_i64, to_f64, iterate, from_bigint
//
// Values never cross threads: counts and access flags are plain integers.

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/platform/result.hpp"
#include "zelq/runtime/messages.hpp"

namespace py {

enum class Kind : std::uint8_t {
  None,
  Bool,
  Int,
  BigInt,
  Float,
  Complex,
  Fraction,
  Str,
  List,
  Tuple,
  Dict,
  Set,
  Function,
  Pattern,
  Match,
  Expr,
  Poly,
  Mpf,
};

// "NoneType", "bool", "int", "int", "float", ... as messages show them.
const char* type_name(Kind kind);

// ---------------------------------------------------------------------------------
// Errors

enum class ErrorKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

class PyError {
 public:
  PyError() = default;
  PyError(ErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  static PyError value(std::string_view message) { return {ErrorKind::Value, std::string(message)}; }
  static PyError zero_division() { return {ErrorKind::ZeroDivision, {}}; }
  static PyError overflow() { return {ErrorKind::Overflow, {}}; }
  static PyError type(std::string_view message) { return {ErrorKind::Type, std::string(message)}; }
  static PyError key(std::string_view message) { return {ErrorKind::Key, std::string(message)}; }
  static PyError index() { return {ErrorKind::Index, {}}; }
  static PyError unsupported(std::string_view message) { return {ErrorKind::Unsupported, std::string(message)}; }
  static PyError other(std::string_view message) { return {ErrorKind::Other, std::string(message)}; }

  ErrorKind kind() const { return kind_; }
  // Empty for the kinds without a message (ZeroDivision, Overflow, Index).
  const std::string& message() const { return message_; }
  bool has_message() const;

  // "Value(\"math domain error\")", "ZeroDivision": used only in the text of a
  // programming-error stop and in test failure output.
  std::string debug() const;

  bool operator==(const PyError&) const = default;

 private:
  ErrorKind kind_ = ErrorKind::Value;
  std::string message_;
};

const char* error_kind_name(ErrorKind kind);

// The text in double quotes as debug output writes it: a quote and a backslash escaped
// with a backslash, line feed, carriage return, tab and NUL as \n \r \t \0, other
// unprintable or combining characters as \u{hex}.
std::string debug_quoted(std::string_view text);

template <class T>
using Result = zelq::Result<T, PyError>;
using Status = zelq::Result<void, PyError>;

class PyValue;

// ---------------------------------------------------------------------------------
// Counted payloads

struct Block {
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  virtual ~Block() = default;
  std::uint32_t references = 1;
};

// Reading a container takes a shared access for the duration of the operation; changing
// it takes the exclusive one. A conflict is a programming error that stops the thread.
struct Access {
  std::uint32_t readers = 0;
  bool writer = false;
};

class SharedAccess {
 public:
  explicit SharedAccess(Access& access);
  ~SharedAccess();
  SharedAccess(const SharedAccess&) = delete;
  SharedAccess& operator=(const SharedAccess&) = delete;

 private:
  Access& access_;
};

class ExclusiveAccess {
 public:
  explicit ExclusiveAccess(Access& access);
  ~ExclusiveAccess();
  ExclusiveAccess(const ExclusiveAccess&) = delete;
  ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;

 private:
  Access& access_;
};

// The outcome of a three-way comparison.
enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

struct Complex {
  double re = 0.0;
  double im = 0.0;
};

// Payload types owned by other modules; each derives from Block.
struct FractionBlock;  // runtime/frac.hpp
struct PatternBlock;   // runtime/re.hpp
struct MatchBlock;     // runtime/re.hpp
struct ExprBlock;      // sym/pysym.hpp
struct PolyBlock;      // sym/pysym.hpp
struct MpfBlock;       // runtime/mpf.hpp

// ---------------------------------------------------------------------------------
// The value

class PyValue {
 public:
  PyValue() : kind_(Kind::None) {}
  // Inline: every arithmetic step copies, moves and drops values, and most of them are
  // numbers held in place, for which these are a few stores.
  PyValue(const PyValue& other) : kind_(other.kind_) {
    take_payload(other);
    retain();
  }
  PyValue(PyValue&& other) noexcept : kind_(other.kind_) {
    take_payload(other);
    other.kind_ = Kind::None;
  }
  PyValue& operator=(const PyValue& other) {
    // Two values held in place share nothing: the kind and the payload are copied, which
    // is right for a value assigned to itself as well.
    if (!is_heap() && !other.is_heap()) {
      kind_ = other.kind_;
      take_payload(other);
      return *this;
    }
    if (this != &other) {
      other.retain();
      release();
      kind_ = other.kind_;
      take_payload(other);
    }
    return *this;
  }
  PyValue& operator=(PyValue&& other) noexcept {
    if (this != &other) {
      release();
      kind_ = other.kind_;
      take_payload(other);
      other.kind_ = Kind::None;
    }
    return *this;
  }
  ~PyValue() { release(); }

  static PyValue none() { return PyValue(); }
  static PyValue boolean(bool value) {
    PyValue v;
    v.kind_ = Kind::Bool;
    v.payload_.boolean = value;
    return v;
  }
  static PyValue integer(std::int64_t value) {
    PyValue v;
    v.kind_ = Kind::Int;
    v.payload_.integer = value;
    return v;
  }
  static PyValue from_float(double value) {
    PyValue v;
    v.kind_ = Kind::Float;
    v.payload_.real = value;
    return v;
  }
  static PyValue complex(double re, double im) {
    PyValue v;
    v.kind_ = Kind::Complex;
    v.payload_.complex = Complex{re, im};
    return v;
  }
  // Takes over a freshly made block (count one) of the given heap kind.
  static PyValue from_block(Kind kind, Block* block);

  Kind kind() const { return kind_; }
  const char* type_name() const { return py::type_name(kind_); }

  bool is_none() const { return kind_ == Kind::None; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_int() const { return kind_ == Kind::Int; }
  bool is_bigint() const { return kind_ == Kind::BigInt; }
  bool is_float() const { return kind_ == Kind::Float; }
  bool is_complex() const { return kind_ == Kind::Complex; }
  bool is_fraction() const { return kind_ == Kind::Fraction; }
  bool is_str() const { return kind_ == Kind::Str; }
  bool is_list() const { return kind_ == Kind::List; }
  bool is_tuple() const { return kind_ == Kind::Tuple; }
  bool is_dict() const { return kind_ == Kind::Dict; }
  bool is_set() const { return kind_ == Kind::Set; }
  bool is_function() const { return kind_ == Kind::Function; }
  bool is_pattern() const { return kind_ == Kind::Pattern; }
  bool is_match() const { return kind_ == Kind::Match; }
  bool is_expr() const { return kind_ == Kind::Expr; }
  bool is_poly() const { return kind_ == Kind::Poly; }
  bool is_mpf() const { return kind_ == Kind::Mpf; }
  // Int or BigInt (not Bool).
  bool is_integer() const { return kind_ == Kind::Int || kind_ == Kind::BigInt; }
  bool is_heap() const { return (heap_kinds >> static_cast<unsigned>(kind_) & 1u) != 0; }

  // Accessors assert the tag (a wrong tag stops the thread).
  bool as_bool() const {
    if (kind_ != Kind::Bool) wrong_kind("bool", kind_);
    return payload_.boolean;
  }
  std::int64_t as_int() const {
    if (kind_ != Kind::Int) wrong_kind("int", kind_);
    return payload_.integer;
  }
  double as_float() const {
    if (kind_ != Kind::Float) wrong_kind("float", kind_);
    return payload_.real;
  }
  Complex as_complex() const {
    if (kind_ != Kind::Complex) wrong_kind("complex", kind_);
    return payload_.complex;
  }
  const mpz_class& as_bigint() const;
  const std::string& as_str() const;
  std::vector<PyValue>& list_items() const;   // List: mutable payload, take an Access
  const std::vector<PyValue>& tuple_items() const;
  std::vector<std::pair<PyValue, PyValue>>& dict_entries() const;
  std::vector<PyValue>& set_items() const;
  Access& access() const;  // List, Dict or Set

  // The payload block of a heap kind, for the modules that own the payload type.
  Block* block() const;
  template <class T>
  const T& payload() const {
    return *static_cast<const T*>(block());
  }

  // True when both values share one payload block (heap kinds only).
  bool same_block(const PyValue& other) const;

 private:
  // One bit per heap kind (BigInt and every kind after Complex), so that telling a heap
  // kind from one held in place, which every copy and drop of a value does, is one test.
  static constexpr std::uint32_t heap_kinds = [] {
    std::uint32_t bits = std::uint32_t{1} << static_cast<unsigned>(Kind::BigInt);
    for (unsigned kind = static_cast<unsigned>(Kind::Complex) + 1; kind <= static_cast<unsigned>(Kind::Mpf); ++kind)
      bits |= std::uint32_t{1} << kind;
    return bits;
  }();

  [[noreturn]] static void wrong_kind(const char* wanted, Kind actual);
  void retain() const {
    if (is_heap()) retain_block();
  }
  void release() {
    if (is_heap()) release_block();
  }
  void retain_block() const;
  void release_block();
  // Copies only the payload's live bytes. A number was stored as its 8 bytes: reading
  // the whole 16-byte union back right away would stall the store forwarding on every
  // arithmetic step of a body.
  void take_payload(const PyValue& other) {
    if (other.kind_ == Kind::Complex) [[unlikely]]
      payload_.complex = other.payload_.complex;
    else
      payload_.integer = other.payload_.integer;
  }

  Kind kind_;
  union Payload {
    Payload() : integer(0) {}
    bool boolean;
    std::int64_t integer;
    double real;
    Complex complex;
    Block* block;
  } payload_;
};

struct BigIntBlock : Block {
  // Use from_bigint: it keeps the integer normal form.
  explicit BigIntBlock(mpz_class value) : value(std::move(value)) {
    if (mpz_fits_slong_p(this->value.get_mpz_t())) zelq::stop_thread(text::big_int_in_64_bits);
  }
  mpz_class value;  // never within the signed 64-bit range
};

struct StrBlock : Block {
  explicit StrBlock(std::string text) : text(std::move(text)) {}
  std::string text;  // valid UTF-8
};

struct ListBlock : Block {
  explicit ListBlock(std::vector<PyValue> items) : items(std::move(items)) {}
  std::vector<PyValue> items;
  Access access;
};

struct TupleBlock : Block {
  explicit TupleBlock(std::vector<PyValue> items) : items(std::move(items)) {}
  std::vector<PyValue> items;
};

using DictEntries = std::vector<std::pair<PyValue, PyValue>>;

struct DictBlock : Block {
  explicit DictBlock(DictEntries entries) : entries(std::move(entries)) {}
  DictEntries entries;
  Access access;
};

// The accessors read on every request's path, inline now that their blocks are known.
inline const std::string& PyValue::as_str() const {
  if (kind_ != Kind::Str) wrong_kind("str", kind_);
  return static_cast<const StrBlock*>(payload_.block)->text;
}
inline DictEntries& PyValue::dict_entries() const {
  if (kind_ != Kind::Dict) wrong_kind("dict", kind_);
  return static_cast<DictBlock*>(payload_.block)->entries;
}
inline Block* PyValue::block() const {
  if (!is_heap()) wrong_kind("heap", kind_);
  return payload_.block;
}

struct SetBlock : Block {
  explicit SetBlock(std::vector<PyValue> items) : items(std::move(items)) {}
  std::vector<PyValue> items;
  Access access;
};

// A counted callable: given a slice of arguments it gives a value or an error. The
// runtime calls functions (re.sub with a function replacement) but never makes one.
using FunctionBody = std::function<Result<PyValue>(std::span<const PyValue>)>;

struct FunctionBlock : Block {
  explicit FunctionBlock(FunctionBody body) : body(std::move(body)) {}
  FunctionBody body;
};

// ---------------------------------------------------------------------------------
// Constructors (never fail; the new block has a count of one)

PyValue new_str(std::string_view text);
PyValue new_list(std::vector<PyValue> items);
PyValue new_tuple(std::vector<PyValue> items);
PyValue new_dict(DictEntries entries);
PyValue new_set(std::vector<PyValue> items);  // taken as given: the caller keeps items unique
PyValue new_float_list(std::span<const double> values);
PyValue new_function(FunctionBody body);
// An integer in normal form: an Int when it fits in 64 bits, else a BigInt.
PyValue from_bigint(const mpz_class& value);

// ---------------------------------------------------------------------------------
// Basic services

// A copy that shares the payload.
inline PyValue value_clone(const PyValue& value) { return value; }

// Python's truth value; never fails.
bool truthy(const PyValue& value);

// Bool and Int; Unsupported "an integer beyond 64 bits" for a BigInt; Type "an integer
// is required" otherwise.
Result<std::int64_t> to_i64(const PyValue& value);

// Bool, Int, BigInt (Overflow past the double range), Float, Fraction, Expr, Mpf;
// Type "a number is required" otherwise.
Result<double> to_f64(const PyValue& value);

// The items of an iterable as new copies: Str characters, List/Tuple/Set items, Dict
// keys; Type "object is not iterable" otherwise.
Result<std::vector<PyValue>> iterate(const PyValue& value);

// The nearest double to a big integer, ties to even (GMP's own conversion truncates);
// infinite when the value is beyond the double range.
double bigint_to_double(const mpz_class& value);

}  // namespace py
