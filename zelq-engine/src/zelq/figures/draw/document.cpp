// Figures: the figure document.

#include "zelq/figures/draw/document.hpp"

#include <utility>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {

const std::string_view figure_style_sheet =
    ".zelqp-g{stroke:#8a879455;stroke-width:1}.zelqp-f{fill:none;stroke:#8a8794}.zelqp-t{fill:#85828f;font-family:"
    "ui-monospace,Menlo,Consolas,monospace;font-size:14px}.zelqp-l{fill:#7f7c8a;font-size:15px;font-weight:600}."
    "zelqp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}.zelqp-c2,.zelqp-"
    "c3,.zelqp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}.zelqp-c2{stroke:#18a874}."
    "zelqp-c3{stroke:#7a5cf0}.zelqp-c4{stroke:#8a8794;stroke-width:1.8}.zelqp-m{fill:#18a874;stroke:#8a8794;stroke-"
    "width:1}.zelqp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:"
    "600}.zelqp-d{fill:#e0306f}.zelqp-d2{fill:#18a874}.zelqp-d3{fill:#7a5cf0}.zelqp-d4{fill:#8a8794}.zelqp-b{fill:"
    "#e0306f99}.zelqp-b2{fill:#18a87499}.zelqp-b3{fill:#7a5cf099}.zelqp-b4{fill:#8a879473}.zelqp-s{fill:#e0306f40}."
    "zelqp-s2{fill:#18a87440}.zelqp-s3{fill:#7a5cf040}.zelqp-s4{fill:#8a879440}.zelqp-bt{fill:#7f7c8a;font-size:"
    "13px;font-weight:600}.zelqp-lt{fill:#7f7c8a;font-size:13px}.zelqp-k{fill:none;stroke:#8a8794;stroke-width:2}."
    "zelqp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}.zelqp-hp{fill:#e0306f}"
    ".zelqp-hn{fill:#7a5cf0}.zelqp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";

namespace {

constexpr std::string_view clip_placeholder = "CLIPID";

bool allowed_in_xml(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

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
  if (!body) return;
  std::string description = body->description + std::string(suffix);
  if (figures.size() >= max_figures) return;
  const std::string n = std::to_string(figures.size() + 1);
  const std::string inner = msg::fill("zelqr-{}-{}", slug, n);
  std::string svg;
  svg += msg::fill(
      "<svg class=\"zelqp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"{}-t\" aria-describedby=\"{}-d\" "
      "xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" "
      "height=\"340\">",
      inner, inner);
  svg += "<style>";
  svg += figure_style_sheet;
  svg += "</style>";
  svg += msg::fill("<title id=\"{}-t\">{}</title>", inner, xml_escape(body->title));
  svg += msg::fill("<desc id=\"{}-d\">{}</desc>", inner, xml_escape(description));
  svg += replace_all(body->body, clip_placeholder, inner + "-k");
  svg += "</svg>";
  figures.push_back(
      {msg::fill("{}-live-{}", slug, n), std::move(body->title), std::move(svg), std::move(description)});
}

}  // namespace figures
