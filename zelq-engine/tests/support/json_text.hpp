#pragma once
// A JSON value that a test writes as text, read by the platform's reader: a text that does
// not read fails the test with the reader's message and gives null.

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "zelq/platform/json.hpp"

namespace json_test {

inline json::Value parsed(std::string_view text) {
  auto result = json::parse(text);
  EXPECT_TRUE(result.ok()) << text << ": " << (result.ok() ? "" : result.error().text);
  return result.ok() ? std::move(result).value() : json::Value();
}

}  // namespace json_test
