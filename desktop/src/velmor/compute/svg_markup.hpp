#pragma once
// The markup of an SVG document read piece by piece, as the renderer's XML reader reads
// it, for the window's rewrites of a figure (svg_guard.hpp, legibility.hpp): tags with
// their attributes in either quote and after any white space, a ">" inside a value
// included; comments, CDATA sections, processing instructions and the document type
// declaration as whole pieces, whatever they hold; and the character data between them.
//
// The reader checks nothing it need not: a document it reads is not thereby well formed,
// and one that is not keeps its faults in the rewritten copy, where the XML reader
// rejects it as it would the original. Every piece is a view of the document, so the
// pieces of a document, written one after the other, give it back byte for byte.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace compute {

enum class MarkupKind {
  Text,        // character data, up to the next "<"
  StartTag,    // <name ...>
  EmptyTag,    // <name .../>
  EndTag,      // </name>
  Comment,     // <!-- ... -->
  CData,       // <![CDATA[ ... ]]>, its content in `content`
  Other,       // <? ... ?> and <!DOCTYPE ...>
  Unfinished,  // a "<" whose markup never ends, with the rest of the document
};

struct MarkupPiece {
  MarkupKind kind = MarkupKind::Text;
  std::string_view text;     // the piece as written
  std::string_view name;     // of a tag: the element's name
  std::string_view content;  // of CDATA: what it holds
  bool opens() const { return kind == MarkupKind::StartTag || kind == MarkupKind::EmptyTag; }
};

class MarkupReader {
 public:
  explicit MarkupReader(std::string_view document) : document_(document) {}
  // The next piece; none at the end of the document.
  std::optional<MarkupPiece> next();

 private:
  std::string_view document_;
  std::size_t at_ = 0;
};

// One attribute of a tag; its value as written between its quotes (references not
// replaced).
struct Attribute {
  std::string_view name;
  std::string_view value;
  char quote = '"';
};

// The attributes of a start or empty tag in their order; reading ends at the end of the
// tag or at the first attribute that is not well formed.
class AttributeReader {
 public:
  explicit AttributeReader(const MarkupPiece& tag);
  std::optional<Attribute> next();

 private:
  std::string_view tag_;
  std::size_t at_;
};

// The value of the tag's attribute of that name, as written; none when it has none.
std::optional<std::string_view> attribute(const MarkupPiece& tag, std::string_view name);

// Character data or an attribute value with its references ("&lt;", "&#45;", "&#x2212;")
// replaced by their characters; a reference the reader does not know stays as written.
std::string without_references(std::string_view text);

}  // namespace compute
