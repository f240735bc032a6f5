/*
 * Tests lib::InputValue, which holds an input as one of four forms: Int, Float, text or raw JSON.
 * from_json chooses the form from a parsed JSON value, and to_json writes it back. The tests cover
 * the integer range edges, overflow to NaN, signed zero and kept number text. They also check that
 * asking for the wrong form throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/json_text.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using json_test::parsed;

TEST(InputValue, FromJsonKeepsIntegersAndTexts) {
  struct Case {
    const char* json;
    lib::InputValue::Form form;
    double number;  // the Int or Float value; NaN for NaN
  };
  using Form = lib::InputValue::Form;
  // A JSON integer stays Int only inside the signed 64-bit range. 2^63 becomes Float, and 2^64−1
  // rounds to the nearest double, 2^64. Any number with a fraction or an exponent becomes Float,
  // even when its value is whole. 1e400 and -1e400 overflow and are expected as NaN.
  const Case cases[] = {
      {"3", Form::Int, 3},
      {"-0", Form::Int, 0},
      {"-9223372036854775808", Form::Int, -9223372036854775808.0},
      {"3.0", Form::Float, 3.0},
      {"1e3", Form::Float, 1000.0},
      {"9223372036854775808", Form::Float, 9223372036854775808.0},  // 2^63
      {"18446744073709551615", Form::Float, 18446744073709551616.0},
      {"1e400", Form::Float, NAN},
      {"-1e400", Form::Float, NAN},
  };
  for (const Case& c : cases) {
    const lib::InputValue v = lib::InputValue::from_json(parsed(c.json));
    ASSERT_EQ(v.form(), c.form) << c.json;
    // NaN never equals itself, so the NaN cases are checked with isnan rather than EXPECT_EQ.
    if (c.form == Form::Int) {
      EXPECT_EQ(static_cast<double>(v.as_int()), c.number) << c.json;
    } else if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(v.as_float())) << c.json;
    } else {
      EXPECT_EQ(v.as_float(), c.number) << c.json;
    }
  }
  // A Float keeps the sign of negative zero, while "-0" was read above as the Int 0.
  EXPECT_TRUE(std::signbit(lib::InputValue::from_json(parsed("-0.0")).as_float()));
  EXPECT_EQ(lib::InputValue::from_json(parsed(R"("-")")).as_text(), "-");
  EXPECT_EQ(lib::InputValue::from_json(parsed(R"(" 3 kohm")")).as_text(), " 3 kohm");
  // as_float on an Int throws rather than converting.
  EXPECT_THROW(lib::InputValue::from_json(parsed("3")).as_float(), zelq::ProgrammingError);
}

TEST(InputValue, OtherValuesStayJson) {
  // Booleans, null, arrays and objects are all kept as JSON and compare equal to the value they
  // came from.
  for (const char* text : {"true", "null", R"([1, "a", 2.50])", R"({"b": 1, "a": [null]})"}) {
    const json::Value value = parsed(text);
    const lib::InputValue v = lib::InputValue::from_json(value);
    ASSERT_TRUE(v.is_json()) << text;
    EXPECT_EQ(v.as_json(), value) << text;
  }
  // The array keeps the written text of its numbers, so 2.50 is written back as "2.50" and not as
  // 2.5.
  EXPECT_EQ(json::write(lib::InputValue::from_json(parsed("[1, 2.50]")).as_json()), "[1,2.50]");
}

TEST(InputValue, ToJsonWritesEachForm) {
  struct Case {
    lib::InputValue value;
    const char* json;
  };
  // A Float whose value is whole still writes a decimal point ("3.0"), negative zero keeps its
  // sign, and NaN and infinities, which JSON cannot hold, are written as null.
  const Case cases[] = {
      {lib::InputValue::text("2.50 V"), R"("2.50 V")"},
      {lib::InputValue::integer(-9223372036854775807 - 1), "-9223372036854775808"},
      {lib::InputValue::floating(3.0), "3.0"},
      {lib::InputValue::floating(2.5e16), "2.5e+16"},
      {lib::InputValue::floating(-0.0), "-0.0"},
      {lib::InputValue::floating(NAN), "null"},
      {lib::InputValue::floating(-INFINITY), "null"},
      {lib::InputValue::json_value(parsed(R"([1, 2.50])")), "[1,2.50]"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::write(c.value.to_json()), c.json) << c.json;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
