#include "velmor/compute/legibility.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "zelq/figures/draw/plot.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace compute {
namespace {

constexpr std::string_view halo_class = "velmor-halo";
constexpr std::string_view swatch_class = "velmor-swatch";
constexpr std::string_view underscore_class = "velmor-underscore";
// The kit's legend entry: a 12 × 10 swatch followed at once by its label in this class.
constexpr std::string_view legend_label = "<text class=\"zelqp-lt\"";
// A text whose colour no rule gives is drawn black.
constexpr std::string_view default_fill = "#000000";

// Width of a halo's stroke around the letters, SVG units: half of it shows on each side.
constexpr double halo_width = 5.0;
// Width of the stroke that thickens an underscore, in units of its text's font size (half
// of it on each side of the glyph).
constexpr double underscore_stroke_em = 0.08;

// What the style sheet gives the elements of one class.
struct ClassStyle {
  std::string fill;
  bool strokes = false;
};
using Sheet = std::map<std::string, ClassStyle, std::less<>>;

// The fill and stroke that declarations "property:value;..." give.
void apply_declarations(ClassStyle& style, std::string_view declarations) {
  std::size_t at = 0;
  while (at < declarations.size()) {
    const std::size_t end = std::min(declarations.find(';', at), declarations.size());
    const std::string_view declaration = declarations.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view property = uni::trim(declaration.substr(0, colon));
    const std::string_view value = uni::trim(declaration.substr(colon + 1));
    if (property == "fill") style.fill = std::string(value);
    if (property == "stroke") style.strokes = value != "none";
  }
}

// The rules of a sheet of simple class selectors ".a,.b{property:value;...}"; other
// selectors are skipped.
Sheet read_sheet(std::string_view css) {
  Sheet sheet;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = css.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : css.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view selectors = css.substr(at, open - at);
    const std::string_view declarations = css.substr(open + 1, close - open - 1);
    at = close + 1;
    std::size_t from = 0;
    while (from <= selectors.size()) {
      const std::size_t comma = std::min(selectors.find(',', from), selectors.size());
      const std::string_view selector = uni::trim(selectors.substr(from, comma - from));
      from = comma + 1;
      const bool one_class = selector.size() >= 2 && selector.front() == '.' &&
                             selector.find_first_of(" .:>[", 1) == std::string_view::npos;
      if (one_class) apply_declarations(sheet[std::string(selector.substr(1))], declarations);
    }
  }
  return sheet;
}

// The value of an attribute of a start tag; none when the tag has no such attribute.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while (true) {
    at = tag.find(name, at);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t value = at + name.size() + 2;
    if (at > 0 && uni::is_ascii_white_space(tag[at - 1]) && value <= tag.size() && tag.substr(at + name.size(), 2) == "=\"") {
      const std::size_t end = tag.find('"', value);
      if (end == std::string_view::npos) return std::nullopt;
      return tag.substr(value, end - value);
    }
    at += name.size();
  }
}

std::optional<double> number_attribute(std::string_view tag, std::string_view name) {
  const std::optional<std::string_view> value = attribute(tag, name);
  if (!value) return std::nullopt;
  return numtext::parse_double(uni::trim(*value));
}

std::vector<std::string_view> classes_of(std::string_view tag) {
  std::vector<std::string_view> classes;
  const std::string_view list = attribute(tag, "class").value_or("");
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && uni::is_ascii_white_space(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !uni::is_ascii_white_space(list[end])) ++end;
    if (end > at) classes.push_back(list.substr(at, end - at));
    at = end;
  }
  return classes;
}

// The start tag with one more class.
std::string with_class(std::string_view tag, std::string_view added) {
  const std::size_t at = tag.find(" class=\"");
  if (at != std::string_view::npos) {
    const std::size_t end = tag.find('"', at + 8);
    if (end != std::string_view::npos)
      return std::string(tag.substr(0, end)) + " " + std::string(added) + std::string(tag.substr(end));
  }
  const std::size_t close = tag.ends_with("/>") ? tag.size() - 2 : tag.size() - 1;
  return std::string(tag.substr(0, close)) + " class=\"" + std::string(added) + "\"" + std::string(tag.substr(close));
}

std::string_view tag_name(std::string_view tag) {
  std::size_t end = 1;
  while (end < tag.size() && !uni::is_ascii_white_space(tag[end]) && tag[end] != '>' && tag[end] != '/') ++end;
  if (end == 1 && tag.size() > 1 && tag[1] == '/') {
    ++end;
    while (end < tag.size() && !uni::is_ascii_white_space(tag[end]) && tag[end] != '>') ++end;
  }
  return tag.substr(1, end - 1);
}

bool is_plot_frame(std::string_view tag) {
  const std::vector<std::string_view> classes = classes_of(tag);
  return classes.size() == 1 && classes[0] == "zelqp-f" && number_attribute(tag, "x") == figures::frame_left &&
         number_attribute(tag, "y") == figures::frame_top && number_attribute(tag, "width") == figures::frame_width &&
         number_attribute(tag, "height") == figures::frame_height;
}

bool inside_plot_frame(std::string_view text_tag) {
  const std::optional<double> x = number_attribute(text_tag, "x");
  const std::optional<double> y = number_attribute(text_tag, "y");
  return x && y && *x >= figures::frame_left && *x <= figures::frame_right && *y >= figures::frame_top &&
         *y <= figures::frame_bottom;
}

// A colour that can be written into a style attribute and a style sheet as it is; black
// for anything else (a value quoted or holding markup would break the document).
std::string usable_colour(std::string_view colour) {
  if (colour.empty() || colour.find_first_of("\"'<>&{};") != std::string_view::npos) return std::string(default_fill);
  return std::string(colour);
}

// The colour a text is filled with: its own fill attribute, else its classes' rule.
std::string text_fill(std::string_view tag, const Sheet& sheet) {
  if (const std::optional<std::string_view> fill = attribute(tag, "fill")) return usable_colour(*fill);
  std::string_view fill = default_fill;
  for (const std::string_view name : classes_of(tag)) {
    const auto found = sheet.find(name);
    if (found != sheet.end() && !found->second.fill.empty()) fill = found->second.fill;
  }
  return usable_colour(fill);
}

bool fill_only(std::string_view tag, const Sheet& sheet) {
  if (attribute(tag, "stroke")) return false;
  for (const std::string_view name : classes_of(tag)) {
    const auto found = sheet.find(name);
    if (found != sheet.end() && found->second.strokes) return false;
  }
  return true;
}

std::string hex(draw::Rgba colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

std::string added_rules(draw::Rgba background, const Sheet& sheet) {
  const auto legend = sheet.find("zelqp-lt");
  const std::string legend_fill = usable_colour(legend != sheet.end() ? legend->second.fill : "");
  std::string rules;
  rules += "." + std::string(halo_class) + "{paint-order:stroke;stroke:" + hex(background) +
           ";stroke-width:" + numtext::shortest(halo_width) + "px;stroke-linejoin:round;stroke-linecap:round}";
  rules += "." + std::string(swatch_class) + "{stroke:" + legend_fill + ";stroke-width:1px}";
  rules += "." + std::string(underscore_class) + "{stroke-width:" + numtext::shortest(underscore_stroke_em) +
           "em;stroke-linejoin:miter;stroke-linecap:butt}";
  return rules;
}

// A rectangle in the background colour under a swatch, so that a translucent swatch shows
// the colour it has on the background, not a mix with the shading under the legend.
std::string underlay(std::string_view swatch, draw::Rgba background) {
  std::string rect = "<rect";
  for (const std::string_view name : {"x", "y", "width", "height"}) {
    const std::optional<std::string_view> value = attribute(swatch, name);
    if (!value) return {};
    rect += " " + std::string(name) + "=\"" + std::string(*value) + "\"";
  }
  return rect + " fill=\"" + hex(background) + "\"/>";
}

// Character data of a text with each run of underscores in a span stroked in the text's
// colour.
void append_text_data(std::string& out, std::string_view data, std::string_view fill) {
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t first = data.find('_', at);
    if (first == std::string_view::npos) {
      out += data.substr(at);
      return;
    }
    std::size_t end = first;
    while (end < data.size() && data[end] == '_') ++end;
    out += data.substr(at, first - at);
    out += "<tspan class=\"";
    out += underscore_class;
    out += "\" style=\"stroke:";
    out += fill;
    out += "\">";
    out += data.substr(first, end - first);
    out += "</tspan>";
    at = end;
  }
}

std::string_view style_sheet_of(std::string_view svg) {
  const std::size_t open = svg.find("<style");
  if (open == std::string_view::npos) return {};
  const std::size_t start = svg.find('>', open);
  const std::size_t close = start == std::string_view::npos ? start : svg.find("</style>", start);
  if (close == std::string_view::npos) return {};
  return svg.substr(start + 1, close - start - 1);
}

bool has_plot_frame(std::string_view svg) {
  for (std::size_t at = svg.find("<rect"); at != std::string_view::npos; at = svg.find("<rect", at + 1)) {
    const std::size_t end = svg.find('>', at);
    if (end == std::string_view::npos) return false;
    if (is_plot_frame(svg.substr(at, end - at + 1))) return true;
  }
  return false;
}

// The window's copy, written tag by tag.
class LegibleCopy {
 public:
  LegibleCopy(std::string_view svg, draw::Rgba background)
      : svg_(svg), background_(background), sheet_(read_sheet(style_sheet_of(svg))), framed_(has_plot_frame(svg)) {
    out_.reserve(svg.size() + svg.size() / 4);
  }

  std::string take() && {
    std::size_t at = 0;
    while (at < svg_.size()) {
      const std::size_t open = svg_.find('<', at);
      const std::size_t close = open == std::string_view::npos ? open : svg_.find('>', open);
      if (close == std::string_view::npos) {
        // No more whole tags: the rest is copied as it is.
        data(svg_.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
        if (open != std::string_view::npos) *sink_ += svg_.substr(open);
        break;
      }
      data(svg_.substr(at, open - at));
      at = close + 1;
      tag(svg_.substr(open, close - open + 1), svg_.substr(at));
    }
    out_ += lifted_;  // a document without its end tag
    return std::move(out_);
  }

 private:
  void data(std::string_view text) {
    if (text_colour_)
      append_text_data(*sink_, text, *text_colour_);
    else
      *sink_ += text;
  }

  // A text inside the frame that is a child of the document is drawn last.
  bool lifts(std::string_view text_tag) const { return framed_ && depth_ == 1 && inside_plot_frame(text_tag); }

  void tag(std::string_view tag, std::string_view rest) {
    const std::string_view name = tag_name(tag);
    const bool closes = tag.starts_with("</");
    const bool opens = !closes && !tag.ends_with("/>") && !tag.starts_with("<?") && !tag.starts_with("<!");
    if (name == "text" && opens) {
      if (lifts(tag)) sink_ = &lifted_;
      text_colour_ = text_fill(tag, sheet_);
      *sink_ += framed_ && inside_plot_frame(tag) ? with_class(tag, halo_class) : std::string(tag);
    } else if (name == "/text") {
      text_colour_.reset();
      *sink_ += tag;
      sink_ = &out_;
    } else if (name == "rect" && rest.starts_with(legend_label) && fill_only(tag, sheet_)) {
      std::string& swatch = lifts(rest.substr(0, rest.find('>') + 1)) ? lifted_ : *sink_;
      swatch += underlay(tag, background_);
      swatch += with_class(tag, swatch_class);
    } else if (name == "/style" && !rules_added_) {
      *sink_ += added_rules(background_, sheet_);
      *sink_ += tag;
      rules_added_ = true;
    } else if (name == "/svg" && depth_ == 1) {
      out_ += lifted_;
      lifted_.clear();
      out_ += tag;
    } else {
      *sink_ += tag;
    }
    if (opens) ++depth_;
    if (closes) --depth_;
  }

  std::string_view svg_;
  draw::Rgba background_;
  Sheet sheet_;
  bool framed_;
  std::string out_;
  // The texts inside the frame that are children of the document, with their legend
  // swatches: drawn last, above the curves that the kinds draw after them.
  std::string lifted_;
  std::string* sink_ = &out_;
  int depth_ = 0;  // elements open around the next tag
  bool rules_added_ = false;
  std::optional<std::string> text_colour_;  // inside a text element: its fill
};

}  // namespace

std::string legible_svg(std::string_view svg, draw::Rgba background) {
  return LegibleCopy(svg, background).take();
}

}  // namespace compute
