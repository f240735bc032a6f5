/*
 * Wraps ICU to convert between UTF-8, UTF-16 and UTF-32 scalar values, test character properties
 * and map case. Case mapping goes from a UTF-32 string through UTF-16 into an ICU string function
 * with the root locale and back, so per-character and whole-text mappings share one path. UTF-8
 * decoding and trimming read bytes with U8_NEXT, whose negative result marks a malformed sequence.
 * char_count and byte_offset only count non-continuation bytes and assume valid input. White space
 * is tested against a fixed ascending table rather than through ICU.
 */
#include "zelq/platform/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <vector>

#include "zelq/platform/ascii.hpp"

namespace uni {
namespace {

// Decodes one character at i, advancing i; returns a negative value for malformed bytes.
UChar32 next_char(std::string_view bytes, std::size_t& i) {
  UChar32 c;
  // U8_NEXT works on 32-bit indexes, so the position is narrowed and then written back after the
  // macro advances it past the sequence, by at least one byte.
  int32_t index = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(bytes.data()), index, static_cast<int32_t>(bytes.size()), c);
  i = static_cast<std::size_t>(index);
  return c;
}

std::u16string to_utf16(std::u32string_view characters) {
  std::u16string out;
  for (char32_t c : characters) {
    // Scalars from U+10000 up need a surrogate pair: U+1F600 becomes D83D, then DE00.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::u32string from_utf16(const std::u16string& units) {
  std::u32string out;
  for (int32_t i = 0; i < static_cast<int32_t>(units.size());) {
    UChar32 c;
    U16_NEXT(units.data(), i, static_cast<int32_t>(units.size()), c);
    out += static_cast<char32_t>(c);
  }
  return out;
}

using CaseFunction = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::u32string map_case(std::u32string_view characters, CaseFunction function) {
  std::u16string source = to_utf16(characters);
  // A first guess of three units per source unit plus slack; ß (one unit) fits its upper case SS
  // in the 7 units given.
  std::u16string target(source.size() * 3 + 4, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = function(reinterpret_cast<UChar*>(target.data()), static_cast<int32_t>(target.size()),
                            reinterpret_cast<const UChar*>(source.data()), static_cast<int32_t>(source.size()), "",
                            &status);
  // When the guess was short, ICU reports the needed length, and the call is repeated with exactly
  // that much room.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    target.assign(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    length = function(reinterpret_cast<UChar*>(target.data()), length, reinterpret_cast<const UChar*>(source.data()),
                      static_cast<int32_t>(source.size()), "", &status);
  }
  // On any other ICU failure, the characters come back unmapped rather than as an error.
  if (U_FAILURE(status)) return std::u32string(characters);
  target.resize(static_cast<std::size_t>(length));
  return from_utf16(target);
}

int32_t title_function(UChar* target, int32_t capacity, const UChar* source, int32_t length, const char* locale,
                       UErrorCode* status) {
  // A single character is a word of its own: its title-case mapping.
  return u_strToTitle(target, capacity, source, length, nullptr, locale, status);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return decode(bytes).has_value(); }

std::optional<std::u32string> decode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    UChar32 c = next_char(bytes, i);
    // One malformed sequence rejects the whole input; decode_valid instead substitutes U+FFFD and
    // goes on.
    if (c < 0) return std::nullopt;
    out += static_cast<char32_t>(c);
  }
  return out;
}

std::u32string decode_valid(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = next_char(text, i);
    out += c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
  }
  return out;
}

// Writes 1 to 4 bytes according to the value's range, e.g. U+00E9 as C3 A9: 0xC0 with its top bits
// 3, then 0x80 with its low six bits 0x29.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encode(std::u32string_view characters) {
  std::string out;
  out.reserve(characters.size());
  for (char32_t c : characters) append_utf8(out, c);
  return out;
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  // Counts bytes that are not 10xxxxxx continuations, one per lead byte; "é" (C3 A9) counts 1.
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

std::size_t byte_offset(std::string_view text, std::size_t char_index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // In "aé" (61 C3 A9), index 1 gives 1; index 2 finds no further lead byte and falls through
      // to the size, 3.
      if (seen == char_index) return i;
      ++seen;
    }
  }
  return text.size();
}

namespace {

constexpr CharRange white_space[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

}  // namespace

std::span<const CharRange> white_space_ranges() { return white_space; }

// The table is ascending, so a value below a range's start lies in no later range: 0x1E passes
// 0x09–0x0D and stops at 0x20 with false.
bool is_white_space(char32_t c) {
  for (const CharRange& range : white_space) {
    if (c < range.first) return false;
    if (c <= range.last) return true;
  }
  return false;
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }
bool is_numeric(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
bool is_uppercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE); }
bool is_lowercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE); }
bool is_cased(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED); }
bool is_case_ignorable(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASE_IGNORABLE); }

int decimal_digit_value(char32_t c) {
  // Characters of other numeric types, which is_numeric accepts, give -1 here.
  if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return -1;
  return u_charDigitValue(static_cast<UChar32>(c));
}

std::u32string upper_of(char32_t c) { return map_case(std::u32string(1, c), u_strToUpper); }
std::u32string lower_of(char32_t c) { return map_case(std::u32string(1, c), u_strToLower); }
std::u32string title_of(char32_t c) { return map_case(std::u32string(1, c), title_function); }

std::string to_upper(std::string_view text) { return encode(map_case(decode_valid(text), u_strToUpper)); }
std::string to_lower(std::string_view text) { return encode(map_case(decode_valid(text), u_strToLower)); }

// A text of ASCII needs no decoding to be trimmed.
std::string_view trim_start(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII bytes are tested directly; only other bytes are decoded, and a malformed one stops
    // trimming as a non-space would.
    if (ascii::is_ascii(text[i])) {
      if (!ascii::is_white_space(text[i])) break;
      ++i;
      continue;
    }
    std::size_t next = i;
    UChar32 c = next_char(text, next);
    if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
    i = next;
  }
  return text.substr(i);
}

std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    if (ascii::is_ascii(text[end - 1])) {
      if (!ascii::is_white_space(text[end - 1])) break;
      --end;
      continue;
    }
    // Steps back over continuation bytes to the lead byte before decoding the last character; the
    // character starting there is removed only if it is white space.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    UChar32 c = next_char(text, probe);
    if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

}  // namespace uni
