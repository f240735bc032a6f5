#pragma once
// The check that every figure test applies to a figure document: one line of text, read
// without error by librsvg (the desktop's SVG reader), and no attribute holding "nan" or
// "inf" (a coordinate that came from a non-finite number).
// Besides, the check that a document's text stays inside its 520 × 340 view box, where the
// desktop's rasteriser cuts it.

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/plan/budget.hpp"

namespace figure_test {

// A clock that never moves: the figures' wall-clock bound never cuts a test's plan short,
// however loaded the machine (the sample cap and the work allowance still do).
inline figures::MonotonicClock frozen_clock() {
  return [] { return std::chrono::steady_clock::time_point(std::chrono::seconds(1000)); };
}

// "nan" or "inf" not inside a longer lower-case word.
inline bool holds_non_finite_word(const std::string& value) {
  auto lower = [&](std::size_t i) { return value[i] >= 'a' && value[i] <= 'z'; };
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

// Every text element of the document lies inside it when measured as the figures' tick
// labels are: 8.43 units per character (the advance of 14 px DejaVu Sans Mono, wider than
// the figures' other faces), placed by its x and text-anchor within 0..520. A title turned
// by rotate(-90) runs upwards from its translated origin and must lie within 0..340.
inline testing::AssertionResult texts_inside_document(const std::string& svg) {
  std::size_t position = 0;
  while ((position = svg.find("<text", position)) != std::string::npos) {
    const std::size_t tag_end = svg.find('>', position);
    const std::size_t content_end = svg.find("</text>", tag_end);
    if (tag_end == std::string::npos || content_end == std::string::npos) {
      return testing::AssertionFailure() << "unclosed text element";
    }
    const std::string_view tag = std::string_view(svg).substr(position + 5, tag_end - position - 5);
    const std::string_view content = std::string_view(svg).substr(tag_end + 1, content_end - tag_end - 1);
    position = content_end;

    const double width = 8.43 * static_cast<double>(shown_characters(content));
    const std::string anchor = attribute_of(tag, "text-anchor").value_or("start");
    const double before = anchor == "middle" ? width / 2 : anchor == "end" ? width : 0;

    double origin = 0;
    double limit = 520;
    if (const auto transform = attribute_of(tag, "transform")) {
      double x = 0;
      double y = 0;
      char rest[16] = {};
      if (std::sscanf(transform->c_str(), "translate(%lf,%lf) rotate(%15[^)])", &x, &y, rest) != 3 ||
          std::string(rest) != "-90") {
        return testing::AssertionFailure() << "a transform the check does not measure: " << *transform;
      }
      // Turned a quarter to the left, the run goes up the page: measured downwards from
      // the document's bottom it starts at 340 - y.
      origin = 340 - y;
      limit = 340;
    } else {
      const auto x = attribute_of(tag, "x");
      if (!x) return testing::AssertionFailure() << "a text element without x: " << tag;
      origin = std::strtod(x->c_str(), nullptr);
    }
    const double low = origin - before;
    const double high = low + width;
    if (!(low >= 0 && high <= limit)) {
      return testing::AssertionFailure() << "text spans " << low << " .. " << high << " outside 0 .. " << limit
                                         << ": <text" << tag << ">" << content;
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
