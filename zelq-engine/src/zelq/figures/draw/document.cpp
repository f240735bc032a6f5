// Figures: the figure document.

#include "zelq/figures/draw/document.hpp"

#include <array>
#include <utility>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {

namespace {

// One rule of the style sheet: the classes its selector lists (empty after the last) and
// its declarations.
struct SheetRule {
  // A rule lists up to three classes. Unused slots stay empty, and the writer stops at the first
  // empty one.
  std::array<std::string_view, 3> selector;
  std::string_view declarations;
};

// The greys here are the spellings the desktop's dark theme recolours.
constexpr SheetRule sheet_rules[] = {
    {{classes::grid}, "stroke:#8a879455;stroke-width:1"},
    {{classes::frame}, "fill:none;stroke:#8a8794"},
    {{classes::tick_text}, "fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px"},
    {{classes::axis_title}, "fill:#7f7c8a;font-size:15px;font-weight:600"},
    {{classes::lines[0]}, "fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round"},
    {{classes::lines[1], classes::lines[2], classes::lines[3]},
     "fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round"},
    {{classes::lines[1]}, "stroke:#18a874"},
    {{classes::lines[2]}, "stroke:#7a5cf0"},
    {{classes::lines[3]}, "stroke:#8a8794;stroke-width:1.8"},
    {{classes::marker}, "fill:#18a874;stroke:#8a8794;stroke-width:1"},
    {{classes::marker_text},
     "fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600"},
    {{classes::dots[0]}, "fill:#e0306f"},
    {{classes::dots[1]}, "fill:#18a874"},
    {{classes::dots[2]}, "fill:#7a5cf0"},
    {{classes::dots[3]}, "fill:#8a8794"},
    {{classes::bars[0]}, "fill:#e0306f99"},
    {{classes::bars[1]}, "fill:#18a87499"},
    {{classes::bars[2]}, "fill:#7a5cf099"},
    {{classes::bars[3]}, "fill:#8a879473"},
    {{classes::shades[0]}, "fill:#e0306f40"},
    {{classes::shades[1]}, "fill:#18a87440"},
    {{classes::shades[2]}, "fill:#7a5cf040"},
    {{classes::shades[3]}, "fill:#8a879440"},
    {{classes::bar_text}, "fill:#7f7c8a;font-size:13px;font-weight:600"},
    {{classes::legend_text}, "fill:#7f7c8a;font-size:13px"},
    {{classes::outline}, "fill:none;stroke:#8a8794;stroke-width:2"},
    {{classes::value_text}, "fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px"},
    {{classes::heat_positive}, "fill:#e0306f"},
    {{classes::heat_negative}, "fill:#7a5cf0"},
    {{classes::heat_text}, "fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace"},
};

// Writes the sheet's text into `out` (nothing when it is null); its length.
constexpr std::size_t write_sheet(char* out) {
  // put always counts but writes only when out is non-null. The same pass therefore measures the
  // sheet and fills it.
  std::size_t length = 0;
  const auto put = [&](std::string_view text) {
    for (const char c : text) {
      if (out != nullptr) out[length] = c;
      ++length;
    }
  };
  // Rules are written in array order. Later CSS rules of equal specificity win, so the shared line
  // rule gives the common strokes and the single-class rules after it set each colour. The
  // stroke-width of lines[3] overrides the shared 2.4.
  for (const SheetRule& rule : sheet_rules) {
    for (std::size_t i = 0; i < rule.selector.size() && !rule.selector[i].empty(); ++i) {
      // Classes are joined as ".a,.b". The grouped rule becomes
      // ".zelqp-c2,.zelqp-c3,.zelqp-c4{...}".
      put(i == 0 ? "." : ",.");
      put(rule.selector[i]);
    }
    put("{");
    put(rule.declarations);
    put("}");
  }
  return length;
}

// Written once, when the program is compiled.
constexpr std::size_t sheet_length = write_sheet(nullptr);
// Filled during constant evaluation. The array holds exactly sheet_length characters with no
// terminating NUL, so the view below carries its size explicitly.
constexpr std::array<char, sheet_length> sheet_text = [] {
  std::array<char, sheet_length> text{};
  write_sheet(text.data());
  return text;
}();

}  // namespace

const std::string_view figure_style_sheet(sheet_text.data(), sheet_text.size());

namespace {

constexpr std::string_view clip_placeholder = "CLIPID";

// Below 0x20, only tab, line feed and carriage return are accepted.
bool allowed_in_xml(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

// Replaces non-overlapping matches from left to right and copies the text after the last match
// unchanged. "url(#CLIPID)" with to "zelqr-s-1-k" becomes "url(#zelqr-s-1-k)".
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t position = 0;
  while (true) {
    const std::size_t found = text.find(from, position);
    if (found == std::string_view::npos) break;
    out.append(text.substr(position, found - position));
    out.append(to);
    position = found + from.size();
  }
  out.append(text.substr(position));
  return out;
}

}  // namespace

// The reserve is only a lower bound, since entities lengthen the output. Single quotes are kept,
// as every template here quotes attributes with double quotes.
std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : uni::decode_valid(text)) {
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default:
        if (allowed_in_xml(c)) uni::append_utf8(out, c);
    }
  }
  return out;
}

void push_figure(std::string_view suffix, std::string_view slug, std::vector<Figure>& figures,
                 std::optional<FigureBody> body) {
  // An absent body returns before the count check, so it never uses up a slot.
  if (!body) return;
  std::string description = body->description + std::string(suffix);
  // Once the list is full, further bodies are dropped without notice.
  if (figures.size() >= max_figures) return;
  // n is the figure's 1-based position. Together with the slug it makes the ids unique: for slug s
  // and the third figure, inner is "zelqr-s-3", the title, description and clip ids end in "-t",
  // "-d" and "-k", and the Figure id is "s-live-3".
  const std::string n = std::to_string(figures.size() + 1);
  const std::string inner = msg::fill("zelqr-{}-{}", slug, n);
  std::string svg;
  // aria-labelledby and aria-describedby point at the title and desc elements written below.
  svg += msg::fill(
      "<svg class=\"{}\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"{}-t\" aria-describedby=\"{}-d\" "
      "xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" "
      "height=\"340\">",
      classes::figure, inner, inner);
  svg += "<style>";
  // Each document carries its own copy of the sheet, so it renders on its own.
  svg += figure_style_sheet;
  svg += "</style>";
  // Title and description are escaped here. The body is inserted as markup.
  svg += msg::fill("<title id=\"{}-t\">{}</title>", inner, xml_escape(body->title));
  svg += msg::fill("<desc id=\"{}-d\">{}</desc>", inner, xml_escape(description));
  svg += replace_all(body->body, clip_placeholder, inner + "-k");
  svg += "</svg>";
  // The Figure keeps the plain title and description; only the svg holds escaped copies.
  figures.push_back(
      {msg::fill("{}-live-{}", slug, n), std::move(body->title), std::move(svg), std::move(description)});
}

}  // namespace figures
