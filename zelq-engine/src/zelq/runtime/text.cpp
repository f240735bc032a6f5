/*
 * Builds Python's repr and str texts by appending to one output string. The append recurses from
 * write_repr through write_container and write_joined back to write_repr. The thread-local stack
 * of containers being written is shared by every level of that recursion, which is how
 * self-containing or over-deep containers become "[...]". to_str prefers a Str's own text, then a
 * kind's str hook, and otherwise falls back to repr. bigint_to_str enforces the digit limit, and
 * bigint_repr replaces a refused text with a bit count so that repr itself never fails.
 */
#include "zelq/runtime/text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/runtime/visit_guard.hpp"

namespace py {
namespace {

// Serves as both the cutoff in bigint_to_str and the number filled into its error message.
constexpr int max_str_digits = 4300;

// The containers whose repr is being written on this thread, outermost first. A
// container that holds itself would otherwise be written without end.
thread_local std::vector<const Block*> containers_in_progress;

// Built with the thread's stack, the container's block and max_text_depth; write_container asks
// refused() before writing any item.
class ContainerVisit : public VisitGuard<const Block*> {
 public:
  explicit ContainerVisit(const PyValue& container)
      : VisitGuard(containers_in_progress, container.block(), max_text_depth) {}
};

// Declared ahead because write_joined and write_container call back into it for nested items.
void write_repr(std::string& out, const PyValue& value);

void write_joined(std::string& out, const std::vector<PyValue>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    write_repr(out, items[i]);
  }
}

std::string complex_repr(Complex c) {
  std::string real = complex_part_repr(c.re);
  std::string imaginary = complex_part_repr(c.im);
  // float_repr already begins a negative part with '-', so '+' is added only otherwise; an
  // imaginary -0.0 stays "-0".
  std::string signed_imaginary = imaginary.starts_with('-') ? imaginary : "+" + imaginary;
  // Only an exact +0.0 real part is left out: -0.0 and NaN are written.
  if (std::bit_cast<std::uint64_t>(c.re) == 0) return imaginary + "j";
  // For example, re = 1 and im = -2 give "(1-2j)", while re = 0.0 and im = 3 give "3j".
  return msg::fill("({}{}j)", real, signed_imaginary);
}

std::string bigint_repr(const mpz_class& n) {
  Result<std::string> text = bigint_to_str(n);
  if (text.ok()) return std::move(text).value();
  // Over the digit limit the number is shown by its bit length instead, so repr still succeeds.
  return msg::fill("<int of {} bits>", bit_length(n));
}

void write_container(std::string& out, const PyValue& value) {
  // Created before the switch so that it stays in force while nested items are written, until this
  // call returns.
  ContainerVisit visit(value);
  switch (value.kind()) {
    case Kind::List: {
      if (visit.refused()) {
        out += "[...]";
        return;
      }
      // Holding a shared access for the walk makes any exclusive access taken meanwhile stop the
      // thread, rather than change the items under the loop.
      SharedAccess reading(value.access());
      out += '[';
      write_joined(out, value.list_items());
      out += ']';
      return;
    }
    case Kind::Tuple: {
      if (visit.refused()) {
        out += "(...)";
        return;
      }
      // Tuples carry no Access, so their items are read directly.
      const std::vector<PyValue>& items = value.tuple_items();
      out += '(';
      write_joined(out, items);
      // A one-item tuple needs the trailing comma, "(1,)"; an empty tuple gives "()".
      out += items.size() == 1 ? ",)" : ")";
      return;
    }
    case Kind::Dict: {
      if (visit.refused()) {
        out += "{...}";
        return;
      }
      SharedAccess reading(value.access());
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.dict_entries()) {
        if (!first) out += ", ";
        first = false;
        write_repr(out, key);
        out += ": ";
        write_repr(out, item);
      }
      out += '}';
      return;
    }
    case Kind::Set: {
      if (visit.refused()) {
        out += "{...}";
        return;
      }
      SharedAccess reading(value.access());
      // An empty set is written "set()" because "{}" would read back as a dict.
      if (value.set_items().empty()) {
        out += "set()";
        return;
      }
      out += '{';
      write_joined(out, value.set_items());
      out += '}';
      return;
    }
    // Reached only if called for a kind other than the four that write_repr sends here.
    default: zelq::stop_thread(text::not_a_container);
  }
}

void write_repr(std::string& out, const PyValue& value) {
  switch (value.kind()) {
    case Kind::None: out += "None"; return;
    case Kind::Bool: out += value.as_bool() ? "True" : "False"; return;
    case Kind::Int: out += std::to_string(value.as_int()); return;
    case Kind::BigInt: out += bigint_repr(value.as_bigint()); return;
    case Kind::Float: out += num::float_repr(value.as_float()); return;
    case Kind::Complex: out += complex_repr(value.as_complex()); return;
    case Kind::Str: out += str_repr(value.as_str()); return;
    case Kind::List:
    case Kind::Tuple:
    case Kind::Dict:
    case Kind::Set: write_container(out, value); return;
    case Kind::Function: out += "<function>"; return;
    // Every remaining kind relies on payload_ops(value) supplying a repr.
    default: out += payload_ops(value).repr(value); return;
  }
}

}  // namespace

std::string repr(const PyValue& value) {
  std::string out;
  write_repr(out, value);
  return out;
}

std::string to_str(const PyValue& value) {
  if (value.is_str()) return value.as_str();
  // The str hook is optional: when the kind has no ops or no str, the text is repr's.
  if (const KindOps* ops = kind_ops(value.kind()); ops && ops->str) return ops->str(value);
  return repr(value);
}

std::string str_repr(std::string_view text) {
  // Double quotes are chosen only when the text has a single quote and no double quote. So it's
  // becomes "it's", but a'b"c becomes 'a\'b"c'.
  const bool double_quoted =
      text.find('\'') != std::string_view::npos && text.find('"') == std::string_view::npos;
  const char quote = double_quoted ? '"' : '\'';
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // Reserves room for the two quotes; escapes can make the text longer still.
  out.reserve(text.size() + 2);
  out += quote;
  // Only ASCII characters are ever escaped, and every byte of a multi-byte UTF-8
  // character is at least 0x80, so the text can be walked byte by byte.
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == quote) {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += quote;
  return out;
}

Result<std::string> bigint_to_str(const mpz_class& n) {
  // 14284 bits never reach 4301 digits and 14289 bits always do; only the band
  // between needs the digits counted.
  const std::size_t bits = bit_length(n);
  const auto too_long = [] {
    return PyError::value(msg::fill(text::int_too_long_for_text, max_str_digits));
  };
  // Past 14288 bits the number is refused before its decimal text is built.
  if (bits > 14288) return too_long();
  std::string text = n.get_str();
  if (bits > 14284) {
    // get_str puts a '-' before a negative number, and that sign is not counted.
    const std::size_t digits = text.size() - (n < 0 ? 1 : 0);
    if (digits > static_cast<std::size_t>(max_str_digits)) return too_long();
  }
  return text;
}

std::vector<std::string> repr_items(std::span<const PyValue> items) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const PyValue& item : items) texts.push_back(repr(item));
  return texts;
}

std::string complex_part_repr(double x) {
  // Any NaN, whatever its sign bit, is written "nan".
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::string text = num::float_repr(x);
  // Only a ".0" ending is cut, so "1.0" becomes "1" and "-0.0" becomes "-0", while "1e+16" stays
  // as it is.
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

}  // namespace py
