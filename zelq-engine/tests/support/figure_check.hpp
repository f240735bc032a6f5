#pragma once
// The check that every figure test applies to a figure document: one line of text, read
// without error by librsvg (the desktop's SVG reader), and no attribute holding "nan" or
// "inf" (a coordinate that came from a non-finite number).

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <chrono>
#include <string>
#include <vector>

#include "zelq/figures/budget.hpp"
#include "zelq/figures/document.hpp"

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

// A kind's body, made into a document as the planner would, passes the document check.
inline void expect_document(const figures::FigureBody& body) {
  std::vector<figures::Figure> documents;
  figures::push_figure("", "k", documents, body);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_TRUE(is_figure_document(documents.front().svg));
}

}  // namespace figure_test
