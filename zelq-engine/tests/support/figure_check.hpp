#pragma once
// The check that every figure test applies to a figure document: one line of text, read
// without error by librsvg (the desktop's SVG reader), and no attribute holding "nan" or
// "inf" (a coordinate that came from a non-finite number).

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <chrono>
#include <string>

#include "zelq/figures/budget.hpp"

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

}  // namespace figure_test
