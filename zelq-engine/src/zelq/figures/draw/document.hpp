#pragma once
// The figure document: a kind's body wrapped into a standalone 520 × 340 SVG document
// with the shared style sheet, an accessible title and description and ids unique
// within one answer's figures; and the escaping of every text written into it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// What a kind returns. The body holds SVG elements, already escaped, with "CLIPID"
// wherever the figure's clip-path id goes; title and description are plain text.
struct FigureBody {
  std::string title;
  std::string body;
  std::string description;
};

// One figure of an answer, as it leaves the module.
struct Figure {
  std::string id;           // "{slug}-live-{n}"
  std::string title;        // plain
  std::string svg;          // the whole document
  std::string description;  // plain, ending with the inputs suffix
  bool operator==(const Figure&) const = default;
};

// The most figures one answer gets.
inline constexpr std::size_t max_figures = 4;

// The style sheet every document carries; its greys are the exact spellings that the
// desktop recolours for its dark theme.
extern const std::string_view figure_style_sheet;

// Wraps a body into the next figure of the list; nothing for an absent body or when the
// list already holds four figures.
void push_figure(std::string_view suffix, std::string_view slug, std::vector<Figure>& figures,
                 std::optional<FigureBody> body);

// The text with "&", "<", ">" and the double quote as entities, in that order. Characters
// that XML 1.0 forbids (C0 controls other than tab, line feed and carriage return,
// U+FFFE and U+FFFF) are dropped and malformed UTF-8 becomes U+FFFD, so that no text can
// make a document unreadable.
std::string xml_escape(std::string_view text);

}  // namespace figures
