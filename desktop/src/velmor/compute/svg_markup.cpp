/*
 * Splits an SVG document into consecutive views, classifying each by its opening characters, and
 * reads attributes from the views of start and empty tags. MarkupReader::next keeps a position and
 * returns one piece per call. Each piece ends where its closing delimiter ends; when no delimiter
 * is found, the rest of the document becomes one Unfinished piece. AttributeReader starts just
 * after a tag's name and steps through name="value" pairs until something does not fit that shape,
 * and attribute() is a lookup over it. without_references expands numeric references and the five
 * predefined entities in a copy.
 */
#include "velmor/compute/svg_markup.hpp"

#include <charconv>
#include <cstdint>
#include <utility>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

constexpr std::string_view comment_open = "<!--";
constexpr std::string_view comment_close = "-->";
constexpr std::string_view cdata_open = "<![CDATA[";
constexpr std::string_view cdata_close = "]]>";
constexpr std::string_view instruction_open = "<?";
constexpr std::string_view instruction_close = "?>";

// "=" ends a name, so "x=1" yields the name x even with no spaces around it.
bool ends_name(char c) { return ascii::is_white_space(c) || c == '/' || c == '>' || c == '='; }

// A name starts with a letter, "_", ":" or a character beyond ASCII.
bool starts_name(char c) {
  // Any byte with the high bit set counts, so a UTF-8 name passes without being decoded.
  return ascii::is_letter(c) || c == '_' || c == ':' || !ascii::is_ascii(c);
}

std::size_t name_end(std::string_view text, std::size_t at) {
  while (at < text.size() && !ends_name(text[at])) ++at;
  return at;
}

// Where the markup that starts at `at` ends, just past its `close`; npos when it does not.
std::size_t past(std::string_view text, std::size_t at, std::string_view close) {
  const std::size_t found = text.find(close, at);
  // An npos result reaches finish, which turns the piece into Unfinished.
  return found == std::string_view::npos ? found : found + close.size();
}

// Just past the ">" that ends a tag or declaration begun at `at`, skipping quoted values
// (and, in a declaration, its bracketed internal subset); npos when it does not end.
std::size_t past_tag_end(std::string_view text, std::size_t at) {
  // Brackets keep a DOCTYPE's internal subset, whose ">" signs do not end it; quoted text is
  // jumped over whole, so a ">" in an attribute value stays inside the tag.
  int brackets = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // i lands on the closing quote, and the loop's ++i then steps past it.
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == '>' && brackets <= 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<MarkupPiece> MarkupReader::next() {
  const std::string_view text = document_;
  const std::size_t start = at_;
  if (start >= text.size()) return std::nullopt;
  MarkupPiece piece;
  // Each piece runs from start to end and at_ moves to end, so consecutive pieces tile the
  // document with no gap.
  auto finish = [&](MarkupKind kind, std::size_t end) {
    if (end == std::string_view::npos) {
      kind = MarkupKind::Unfinished;
      end = text.size();
    }
    piece.kind = kind;
    piece.text = text.substr(start, end - start);
    at_ = end;
    return piece;
  };
  // Text runs to the next "<", or to the document's end when find returns npos.
  if (text[start] != '<') return finish(MarkupKind::Text, std::min(text.find('<', start), text.size()));

  const std::string_view rest = text.substr(start);
  if (rest.starts_with(comment_open))
    return finish(MarkupKind::Comment, past(text, start + comment_open.size(), comment_close));
  if (rest.starts_with(cdata_open)) {
    const std::size_t end = past(text, start + cdata_open.size(), cdata_close);
    if (end != std::string_view::npos)
      piece.content = text.substr(start + cdata_open.size(), end - cdata_close.size() - start - cdata_open.size());
    return finish(MarkupKind::CData, end);
  }
  if (rest.starts_with(instruction_open))
    return finish(MarkupKind::Other, past(text, start + instruction_open.size(), instruction_close));
  if (rest.starts_with("<!")) return finish(MarkupKind::Other, past_tag_end(text, start + 2));

  const bool closing = rest.starts_with("</");
  const std::size_t name_start = start + (closing ? 2 : 1);
  // A "<" not followed by a name character, as in "< a" or "<1", makes the rest of the document
  // one Unfinished piece.
  if (name_start >= text.size() || !starts_name(text[name_start])) return finish(MarkupKind::Unfinished, text.size());
  piece.name = text.substr(name_start, name_end(text, name_start) - name_start);
  // An end tag ends at its first ">", with no quote skipping.
  if (closing) return finish(MarkupKind::EndTag, past(text, name_start, ">"));
  const std::size_t end = past_tag_end(text, name_start);
  // end lies just past the ">", so end-2 is the character before it: for "<a/>", end is 4 and
  // text[2] is "/".
  const bool empty = end != std::string_view::npos && text[end - 2] == '/';
  return finish(empty ? MarkupKind::EmptyTag : MarkupKind::StartTag, end);
}

// A piece that does not open gets an empty view, so next() returns none at once; otherwise reading
// starts right after the element name.
AttributeReader::AttributeReader(const MarkupPiece& tag)
    : tag_(tag.opens() ? tag.text : std::string_view()),
      at_(tag.opens() ? static_cast<std::size_t>(tag.name.data() + tag.name.size() - tag.text.data()) : 0) {}

std::optional<Attribute> AttributeReader::next() {
  auto skip_blanks = [&] {
    while (at_ < tag_.size() && ascii::is_white_space(tag_[at_])) ++at_;
  };
  // An attribute follows white space.
  if (at_ >= tag_.size() || !ascii::is_white_space(tag_[at_])) return std::nullopt;
  skip_blanks();
  if (at_ >= tag_.size() || !starts_name(tag_[at_])) return std::nullopt;
  Attribute attribute;
  const std::size_t name_start = at_;
  at_ = name_end(tag_, at_);
  attribute.name = tag_.substr(name_start, at_ - name_start);
  skip_blanks();
  // An attribute without "=" and a quoted value stops reading, so later attributes of that tag are
  // not visited.
  if (at_ >= tag_.size() || tag_[at_] != '=') return std::nullopt;
  ++at_;
  skip_blanks();
  if (at_ >= tag_.size() || (tag_[at_] != '"' && tag_[at_] != '\'')) return std::nullopt;
  attribute.quote = tag_[at_];
  // The value ends at the next quote of the same kind; the other quote and ">" may appear inside
  // it.
  const std::size_t close = tag_.find(attribute.quote, at_ + 1);
  if (close == std::string_view::npos) return std::nullopt;
  attribute.value = tag_.substr(at_ + 1, close - at_ - 1);
  at_ = close + 1;
  return attribute;
}

std::optional<std::string_view> attribute(const MarkupPiece& tag, std::string_view name) {
  AttributeReader reader(tag);
  while (const std::optional<Attribute> next = reader.next())
    if (next->name == name) return next->value;
  return std::nullopt;
}

std::string without_references(std::string_view text) {
  static constexpr std::pair<std::string_view, char> named[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    // Text after the last reference, or after an "&" with no later ";", is appended whole once the
    // loop ends.
    const std::size_t semicolon = amp == std::string_view::npos ? amp : text.find(';', amp);
    if (semicolon == std::string_view::npos) break;
    out += text.substr(at, amp - at);
    const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
    bool known = false;
    if (name.size() >= 2 && name[0] == '#') {
      // Only a lowercase x marks hex, so "&#X41;" is read as decimal, fails, and stays as written.
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // A reference is accepted only when it has at least one digit, every digit parses, and the
      // code is at most 0x10FFFF; "&#1114112;" stays as written.
      known = error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && code <= 0x10FFFF;
      if (known) uni::append_utf8(out, static_cast<char32_t>(code));
    } else {
      for (const auto& [entity, character] : named)
        if (name == entity) {
          out += character;
          known = true;
        }
    }
    // Unknown references, such as "&;" or "&nbsp;", are copied with their "&" and ";".
    if (!known) out += text.substr(amp, semicolon + 1 - amp);
    at = semicolon + 1;
  }
  out += text.substr(at);
  return out;
}

}  // namespace compute
