/*
 * Defines the out-of-line parts of PyValue and PyError. These cover the names users see, debug
 * quoting driven by ICU character categories, the access counters, the reference counts of payload
 * blocks, the tag-checked accessors, the constructors, and the conversions truthy, to_i64, to_f64
 * and iterate. Copying a heap value raises its block's count, and the last release deletes the
 * block, which in turn drops the values inside it. A container's reader or writer takes a guard
 * whose constructor checks and sets the shared Access, and whose destructor undoes that when the
 * scope ends.
 */
#include "zelq/runtime/value.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <unicode/uchar.h>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/kind_ops.hpp"

namespace py {

const char* type_name(Kind kind) {
  // Indexed by Kind's numeric value, so the list must follow the enum's order: 18 entries, with
  // Int and BigInt both shown as "int".
  static constexpr const char* names[] = {"NoneType", "bool",  "int",  "int",      "float",    "complex",
                                          "Fraction", "str",   "list", "tuple",    "dict",     "set",
                                          "function", "re.Pattern", "re.Match", "Expr", "Poly", "mpf"};
  return names[static_cast<int>(kind)];
}

const char* error_kind_name(ErrorKind kind) {
  // Indexed by ErrorKind's numeric value, so the list keeps that enum's order.
  static constexpr const char* names[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                          "Key",   "Index",        "Unsupported", "Other"};
  return names[static_cast<int>(kind)];
}

bool PyError::has_message() const {
  // These three kinds are made by factories with an empty message, and debug writes them without
  // parentheses.
  return kind_ != ErrorKind::ZeroDivision && kind_ != ErrorKind::Overflow && kind_ != ErrorKind::Index;
}

namespace {

// Not printable: controls, format characters, surrogates, private use, unassigned code
// points and separators other than the ASCII space.
bool is_printable(char32_t c) {
  // The ASCII space falls in the space-separator category, so it is let through before the
  // category test.
  if (c == U' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return false;
    default:
      return true;
  }
}

// Combining marks would join the quote or the character before them when shown.
bool is_combining(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  const int mask = U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK;
  // Marks are caught by category, and any other Grapheme_Extend character by its binary property.
  return (U_MASK(u_charType(code)) & mask) != 0 || u_hasBinaryProperty(code, UCHAR_GRAPHEME_EXTEND);
}

void append_debug_char(std::string& text, char32_t c) {
  switch (c) {
    case U'"': text += "\\\""; return;
    case U'\\': text += "\\\\"; return;
    case U'\n': text += "\\n"; return;
    case U'\r': text += "\\r"; return;
    case U'\t': text += "\\t"; return;
    case U'\0': text += "\\0"; return;
    default: break;
  }
  if (is_printable(c) && !is_combining(c)) {
    uni::append_utf8(text, c);
    return;
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string digits;
  for (auto rest = static_cast<std::uint32_t>(c); digits.empty() || rest != 0; rest >>= 4)
    digits.insert(digits.begin(), hex[rest & 0xF]);
  text += "\\u{" + digits + "}";
}

}  // namespace

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  // decode_valid expects valid UTF-8 text.
  for (char32_t c : uni::decode_valid(text)) append_debug_char(out, c);
  out += '"';
  return out;
}

std::string PyError::debug() const {
  std::string text = error_kind_name(kind_);
  if (!has_message()) return text;
  return text + "(" + debug_quoted(message_) + ")";
}

// ---------------------------------------------------------------------------------
// Access guards

SharedAccess::SharedAccess(Access& access) : access_(access) {
  // Any number of readers may overlap, nested ones included; a reader arriving while a writer
  // holds the access stops the thread.
  if (access_.writer) zelq::stop_thread(text::already_mutably_borrowed);
  ++access_.readers;
}

// The count drops when the guard leaves scope, so a guard must not outlive the container it reads.
SharedAccess::~SharedAccess() { --access_.readers; }

ExclusiveAccess::ExclusiveAccess(Access& access) : access_(access) {
  // Even a reader further up the same thread's stack blocks the writer, because any nonzero reader
  // count refuses it.
  if (access_.writer || access_.readers) zelq::stop_thread(text::already_borrowed);
  access_.writer = true;
}

ExclusiveAccess::~ExclusiveAccess() { access_.writer = false; }

// ---------------------------------------------------------------------------------
// Copying and releasing

void PyValue::retain_block() const {
  // The count aborts rather than wrap to zero, which would later free a block still in use.
  if (payload_.block->references == std::numeric_limits<std::uint32_t>::max()) std::abort();
  ++payload_.block->references;
}

void PyValue::release_block() {
  Block* block = payload_.block;
  // Resetting the tag first makes a later release of this value do nothing.
  kind_ = Kind::None;
  // Deleting a container block destroys its items, which release their own blocks in turn.
  if (--block->references == 0) delete block;
}

// ---------------------------------------------------------------------------------
// Construction and access

PyValue PyValue::from_block(Kind kind, Block* block) {
  // Relies on the enum's order: None through Complex are held in place, except BigInt.
  if (kind != Kind::BigInt && kind <= Kind::Complex) zelq::stop_thread(text::block_for_inline_kind);
  PyValue v;
  v.kind_ = kind;
  v.payload_.block = block;
  return v;
}

void PyValue::wrong_kind(const char* wanted, Kind actual) {
  zelq::stop_thread(msg::fill(text::wrong_value_kind, wanted, py::type_name(actual)));
}

const mpz_class& PyValue::as_bigint() const {
  if (kind_ != Kind::BigInt) wrong_kind("big int", kind_);
  // The static_cast relies on the tag check above it.
  return static_cast<const BigIntBlock*>(payload_.block)->value;
}

std::vector<PyValue>& PyValue::list_items() const {
  if (kind_ != Kind::List) wrong_kind("list", kind_);
  return static_cast<ListBlock*>(payload_.block)->items;
}

const std::vector<PyValue>& PyValue::tuple_items() const {
  if (kind_ != Kind::Tuple) wrong_kind("tuple", kind_);
  return static_cast<const TupleBlock*>(payload_.block)->items;
}

std::vector<PyValue>& PyValue::set_items() const {
  if (kind_ != Kind::Set) wrong_kind("set", kind_);
  return static_cast<SetBlock*>(payload_.block)->items;
}

Access& PyValue::access() const {
  // Only List, Dict and Set carry an Access; other kinds stop the thread here.
  switch (kind_) {
    case Kind::List: return static_cast<ListBlock*>(payload_.block)->access;
    case Kind::Dict: return static_cast<DictBlock*>(payload_.block)->access;
    case Kind::Set: return static_cast<SetBlock*>(payload_.block)->access;
    default: wrong_kind("list, dict or set", kind_);
  }
}

bool PyValue::same_block(const PyValue& other) const {
  // Both values must be heap kinds before the pointers are compared, since inline payload bytes
  // could equal a block address.
  return is_heap() && other.is_heap() && payload_.block == other.payload_.block;
}

// StrBlock takes its text to be valid UTF-8, so the caller must pass valid text.
PyValue new_str(std::string_view text) { return PyValue::from_block(Kind::Str, new StrBlock(std::string(text))); }

PyValue new_list(std::vector<PyValue> items) {
  return PyValue::from_block(Kind::List, new ListBlock(std::move(items)));
}

PyValue new_tuple(std::vector<PyValue> items) {
  return PyValue::from_block(Kind::Tuple, new TupleBlock(std::move(items)));
}

PyValue new_dict(DictEntries entries) { return PyValue::from_block(Kind::Dict, new DictBlock(std::move(entries))); }

PyValue new_set(std::vector<PyValue> items) { return PyValue::from_block(Kind::Set, new SetBlock(std::move(items))); }

PyValue new_float_list(std::span<const double> values) {
  std::vector<PyValue> items;
  items.reserve(values.size());
  for (double x : values) items.push_back(PyValue::from_float(x));
  return new_list(std::move(items));
}

PyValue new_function(FunctionBody body) {
  return PyValue::from_block(Kind::Function, new FunctionBlock(std::move(body)));
}

PyValue from_bigint(const mpz_class& value) {
  // Values that fit become an Int, keeping the normal form; BigIntBlock stops the thread on a
  // value that fits.
  if (mpz_fits_slong_p(value.get_mpz_t())) return PyValue::integer(mpz_get_si(value.get_mpz_t()));
  return PyValue::from_block(Kind::BigInt, new BigIntBlock(value));
}

double bigint_to_double(const mpz_class& value) { return ratio_to_double(value, mpz_class(1)); }

// ---------------------------------------------------------------------------------
// Basic services

bool truthy(const PyValue& value) {
  switch (value.kind()) {
    case Kind::None: return false;
    case Kind::Bool: return value.as_bool();
    case Kind::Int: return value.as_int() != 0;
    // A BigInt is never zero, because zero fits in 64 bits and from_bigint makes it an Int.
    case Kind::BigInt: return true;
    case Kind::Float: return value.as_float() != 0.0;  // NaN is true, -0.0 false
    case Kind::Complex: {
      Complex c = value.as_complex();
      // True when either part is nonzero, so a NaN in either part also counts as true.
      return c.re != 0.0 || c.im != 0.0;
    }
    case Kind::Str: return !value.as_str().empty();
    case Kind::List:
    case Kind::Dict:
    case Kind::Set: {
      // The length is read under a shared access, like every other container read.
      SharedAccess reading(value.access());
      if (value.is_dict()) return !value.dict_entries().empty();
      return !(value.is_list() ? value.list_items() : value.set_items()).empty();
    }
    case Kind::Tuple: return !value.tuple_items().empty();
    case Kind::Function: return true;
    default: {
      const KindOps& ops = payload_ops(value);
      // A payload kind without a truthy hook counts as true.
      return ops.truthy ? ops.truthy(value) : true;
    }
  }
}

Result<std::int64_t> to_i64(const PyValue& value) {
  switch (value.kind()) {
    case Kind::Bool: return std::int64_t{value.as_bool()};
    case Kind::Int: return value.as_int();
    // A BigInt always lies outside the 64-bit range, so it is refused rather than narrowed.
    case Kind::BigInt: return PyError::unsupported(text::integer_beyond_64_bits);
    default: return PyError::type(text::integer_required);
  }
}

Result<double> to_f64(const PyValue& value) {
  switch (value.kind()) {
    case Kind::Bool: return value.as_bool() ? 1.0 : 0.0;
    case Kind::Int: return static_cast<double>(value.as_int());
    case Kind::BigInt: {
      double x = bigint_to_double(value.as_bigint());
      // The result is infinite only when the integer is beyond the double range, and that case is
      // reported as Overflow.
      if (std::isinf(x)) return PyError::overflow();
      return x;
    }
    case Kind::Float: return value.as_float();
    default: {
      const KindOps* ops = kind_ops(value.kind());
      if (ops && ops->to_f64) return ops->to_f64(value);
      return PyError::type(text::number_required);
    }
  }
}

Result<std::vector<PyValue>> iterate(const PyValue& value) {
  switch (value.kind()) {
    case Kind::Str: {
      const std::string& text = value.as_str();
      std::vector<PyValue> characters;
      // The byte count is an upper bound on the number of characters.
      characters.reserve(text.size());
      for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i++;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        characters.push_back(new_str(std::string_view(text).substr(start, i - start)));
      }
      return characters;
    }
    case Kind::List:
    case Kind::Set: {
      SharedAccess reading(value.access());
      // The vector is copied while the shared access is held, so each item is retained before the
      // guard ends.
      return value.is_list() ? value.list_items() : value.set_items();
    }
    case Kind::Tuple: return value.tuple_items();
    case Kind::Dict: {
      SharedAccess reading(value.access());
      std::vector<PyValue> keys;
      keys.reserve(value.dict_entries().size());
      // Keys come out in stored order, without their values.
      for (const auto& entry : value.dict_entries()) keys.push_back(entry.first);
      return keys;
    }
    default: return PyError::type(text::not_iterable);
  }
}

}  // namespace py
