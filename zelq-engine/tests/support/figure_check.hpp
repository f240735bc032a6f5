#pragma once
// The check that every figure test applies to a figure document: one line of text, read
// without error by librsvg (the desktop's SVG reader), and no attribute holding "nan" or
// "inf" (a coordinate that came from a non-finite number).
// Besides, the checks that a document's text stays inside its 520 × 340 view box, where the
// desktop's rasteriser cuts it, and that the tick labels of a plot's axes are shown and do
// not run together.

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/plan/budget.hpp"
#include "zelq/platform/ascii.hpp"

namespace figure_test {

// A clock that never moves: the figures' wall-clock bound never cuts a test's plan short,
// however loaded the machine (the sample cap and the work allowance still do).
inline figures::MonotonicClock frozen_clock() {
  return [] { return std::chrono::steady_clock::time_point(std::chrono::seconds(1000)); };
}

// "nan" or "inf" not inside a longer lower-case word.
inline bool holds_non_finite_word(const std::string& value) {
  auto lower = [&](std::size_t i) { return ascii::is_lower(value[i]); };
  for (const char* word : {"nan", "inf"}) {
    for (std::size_t at = value.find(word); at != std::string::npos; at = value.find(word, at + 1)) {
      const bool starts = at == 0 || !lower(at - 1);
      const bool ends = at + 3 == value.size() || !lower(at + 3);
      if (starts && ends) return true;
    }
  }
  return false;
}

inline testing::AssertionResult is_figure_document(const std::string& svg) {
  if (svg.find_first_of("\r\n") != std::string::npos) return testing::AssertionFailure() << "more than one line";
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return testing::AssertionFailure() << "librsvg cannot read it: " << message << "\n" << svg;
  }
  g_object_unref(handle);
  // Attribute values; a number written from NaN or infinity shows as a word of its own.
  std::size_t position = 0;
  while ((position = svg.find("=\"", position)) != std::string::npos) {
    const std::size_t close = svg.find('"', position + 2);
    if (close == std::string::npos) return testing::AssertionFailure() << "unclosed attribute value";
    const std::string value = svg.substr(position + 2, close - position - 2);
    if (holds_non_finite_word(value)) return testing::AssertionFailure() << "non-finite number in: " << value;
    position = close + 1;
  }
  return testing::AssertionSuccess();
}

// How many times part occurs in text (overlapping occurrences included).
inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The value of one attribute of an element's opening tag (its text between "<text" and ">").
inline std::optional<std::string> attribute_of(std::string_view tag, std::string_view name) {
  const std::string opening = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(opening);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t begin = at + opening.size();
  return std::string(tag.substr(begin, tag.find('"', begin) - begin));
}

// Characters as the reader shows them: an entity is one, a UTF-8 sequence is one.
inline std::size_t shown_characters(std::string_view content) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '&') {
      const std::size_t end = content.find(';', i);
      if (end != std::string_view::npos) i = end;
    }
    if ((static_cast<unsigned char>(content[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The font size of a text element: its own font-size attribute, else its class's in the
// document's style sheet, else the document's.
inline double font_size_of(const std::string& svg, std::string_view tag) {
  if (const auto size = attribute_of(tag, "font-size")) return std::strtod(size->c_str(), nullptr);
  if (const auto style_class = attribute_of(tag, "class")) {
    const std::size_t rule = svg.find("." + *style_class + "{");
    const std::size_t rule_end = svg.find('}', rule);
    const std::size_t size = svg.find("font-size:", rule);
    if (rule != std::string::npos && size < rule_end) return std::strtod(svg.c_str() + size + 10, nullptr);
  }
  const std::size_t root = svg.find(" font-size=\"");
  return root == std::string::npos ? 16 : std::strtod(svg.c_str() + root + 12, nullptr);
}

// One text element as a reader sees it, measured as the figures measure their texts: each
// character 0.602 × the font size wide (the advance of DejaVu Sans Mono, wider than the
// figures' sans-serif faces), placed by its x and text-anchor. A text turned by
// rotate(-90) runs upwards from its translated origin: its run is measured downwards from
// the document's bottom, within 0..340.
struct PlacedText {
  std::string tag;
  std::string content;
  double low = 0;
  double high = 0;
  double limit = 520;
};

inline testing::AssertionResult placed_texts(const std::string& svg, std::vector<PlacedText>& texts) {
  std::size_t position = 0;
  while ((position = svg.find("<text", position)) != std::string::npos) {
    const std::size_t tag_end = svg.find('>', position);
    const std::size_t content_end = svg.find("</text>", tag_end);
    if (tag_end == std::string::npos || content_end == std::string::npos) {
      return testing::AssertionFailure() << "unclosed text element";
    }
    PlacedText text;
    text.tag = svg.substr(position + 5, tag_end - position - 5);
    text.content = svg.substr(tag_end + 1, content_end - tag_end - 1);
    position = content_end;

    const double width = 0.602 * font_size_of(svg, text.tag) * static_cast<double>(shown_characters(text.content));
    const std::string anchor = attribute_of(text.tag, "text-anchor").value_or("start");
    const double before = anchor == "middle" ? width / 2 : anchor == "end" ? width : 0;

    double origin = 0;
    if (const auto transform = attribute_of(text.tag, "transform")) {
      double x = 0;
      double y = 0;
      char rest[16] = {};
      if (std::sscanf(transform->c_str(), "translate(%lf,%lf) rotate(%15[^)])", &x, &y, rest) != 3 ||
          std::string(rest) != "-90") {
        return testing::AssertionFailure() << "a transform the check does not measure: " << *transform;
      }
      origin = 340 - y;
      text.limit = 340;
    } else {
      const auto x = attribute_of(text.tag, "x");
      if (!x) return testing::AssertionFailure() << "a text element without x: " << text.tag;
      origin = std::strtod(x->c_str(), nullptr);
    }
    text.low = origin - before;
    text.high = text.low + width;
    texts.push_back(std::move(text));
  }
  return testing::AssertionSuccess();
}

// Every text element of the document lies inside it, where the desktop's rasteriser would
// otherwise cut it.
inline testing::AssertionResult texts_inside_document(const std::string& svg) {
  std::vector<PlacedText> texts;
  if (testing::AssertionResult read = placed_texts(svg, texts); !read) return read;
  for (const PlacedText& text : texts) {
    if (!(text.low >= 0 && text.high <= text.limit)) {
      return testing::AssertionFailure() << "text spans " << text.low << " .. " << text.high << " outside 0 .. "
                                         << text.limit << ": <text" << text.tag << ">" << text.content;
    }
  }
  return testing::AssertionSuccess();
}

// The opening tags (the text between the element's name and ">") of the elements of one
// name and class, in document order.
inline std::vector<std::string> tags_of(const std::string& svg, std::string_view element,
                                        std::string_view style_class) {
  std::vector<std::string> tags;
  const std::string opening = "<" + std::string(element) + " ";
  for (std::size_t at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at + 1)) {
    const std::size_t end = svg.find('>', at);
    std::string tag = svg.substr(at + opening.size() - 1, end - at - opening.size() + 1);
    if (attribute_of(tag, "class") == style_class) tags.push_back(std::move(tag));
  }
  return tags;
}

inline double number_attribute(std::string_view tag, std::string_view name) {
  const std::optional<std::string> value = attribute_of(tag, name);
  return value ? std::strtod(value->c_str(), nullptr) : NAN;
}

// A plot's frame: a frame rectangle (zelqp-f) that grid lines (zelqp-g) cross from edge to
// edge, each one a tick of its axis: vertical ones of the x axis, horizontal ones of the y
// axis.
struct PlotFrame {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::size_t x_ticks = 0;
  std::size_t y_ticks = 0;
};

inline std::vector<PlotFrame> plot_frames(const std::string& svg) {
  const std::vector<std::string> grid_lines = tags_of(svg, "line", "zelqp-g");
  std::vector<PlotFrame> frames;
  for (const std::string& rect : tags_of(svg, "rect", "zelqp-f")) {
    PlotFrame frame;
    frame.left = number_attribute(rect, "x");
    frame.top = number_attribute(rect, "y");
    frame.right = frame.left + number_attribute(rect, "width");
    frame.bottom = frame.top + number_attribute(rect, "height");
    for (const std::string& line : grid_lines) {
      const double x1 = number_attribute(line, "x1"), x2 = number_attribute(line, "x2");
      const double y1 = number_attribute(line, "y1"), y2 = number_attribute(line, "y2");
      if (x1 == x2 && std::min(y1, y2) == frame.top && std::max(y1, y2) == frame.bottom) ++frame.x_ticks;
      if (y1 == y2 && std::min(x1, x2) == frame.left && std::max(x1, x2) == frame.right) ++frame.y_ticks;
    }
    if (frame.x_ticks + frame.y_ticks > 0) frames.push_back(frame);
  }
  return frames;
}

// The tick labels of each plot frame's axes keep apart: the x labels, centred below the
// frame (tick values, or a bar chart's categories), at least half a character of theirs,
// the y labels, ending left of the frame's middle, at least their line height (the font
// size) from baseline to baseline. An axis with ticks shows at least one label.
inline testing::AssertionResult tick_labels_apart(const std::string& svg) {
  std::vector<PlacedText> texts;
  if (testing::AssertionResult read = placed_texts(svg, texts); !read) return read;
  const double size = font_size_of(svg, " class=\"zelqp-t\"");
  for (const PlotFrame& frame : plot_frames(svg)) {
    std::vector<const PlacedText*> x_labels;
    std::vector<std::pair<double, const PlacedText*>> y_labels;
    for (const PlacedText& text : texts) {
      if (attribute_of(text.tag, "class") != "zelqp-t") continue;
      const std::string anchor = attribute_of(text.tag, "text-anchor").value_or("start");
      const double x = number_attribute(text.tag, "x");
      const double y = number_attribute(text.tag, "y");
      if (anchor == "middle" && y > frame.bottom) x_labels.push_back(&text);
      if (anchor == "end" && x < (frame.left + frame.right) / 2) y_labels.emplace_back(y, &text);
    }
    if (frame.x_ticks > 0 && x_labels.empty())
      return testing::AssertionFailure() << "an x axis of " << frame.x_ticks << " ticks shows no label";
    if (frame.y_ticks > 0 && y_labels.empty())
      return testing::AssertionFailure() << "a y axis of " << frame.y_ticks << " ticks shows no label";
    std::sort(x_labels.begin(), x_labels.end(), [](auto* a, auto* b) { return a->low < b->low; });
    for (std::size_t i = 1; i < x_labels.size(); ++i) {
      if (x_labels[i]->low - x_labels[i - 1]->high < 0.5 * 0.602 * size) {
        return testing::AssertionFailure() << "x tick labels " << x_labels[i - 1]->content << " and "
                                           << x_labels[i]->content << " are "
                                           << x_labels[i]->low - x_labels[i - 1]->high << " apart";
      }
    }
    std::sort(y_labels.begin(), y_labels.end());
    for (std::size_t i = 1; i < y_labels.size(); ++i) {
      if (y_labels[i].first - y_labels[i - 1].first < size) {
        return testing::AssertionFailure() << "y tick labels " << y_labels[i - 1].second->content << " and "
                                           << y_labels[i].second->content << " stack "
                                           << y_labels[i].first - y_labels[i - 1].first << " apart";
      }
    }
  }
  return testing::AssertionSuccess();
}

// A kind's body, made into a document as the planner would, passes the document check.
inline void expect_document(const figures::FigureBody& body) {
  std::vector<figures::Figure> documents;
  figures::push_figure("", "k", documents, body);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_TRUE(is_figure_document(documents.front().svg));
}

}  // namespace figure_test
