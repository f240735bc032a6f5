/*
 * Tests the program's entry point: how the command line is read and which request wins, the fixed
 * version and usage texts, how the process ends when an exception escapes a thread, and the fonts
 * built into the program.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "velmor/app/entry.hpp"
#include "zelq/platform/embed.hpp"

// These declare the velmor_font_..._text() accessors used by the last test.
VELMOR_EMBEDDED_TEXT(velmor_font_sans)
VELMOR_EMBEDDED_TEXT(velmor_font_serif_italic)

namespace {
namespace VELMOR_TEST_FILE {

// Each case gives the arguments and the expected request, --open, --theme and --ask. Unknown words
// such as "-v" leave the window request; "--open" takes the next word, whatever it is; the first
// --theme and the first --ask win; a theme name must match exactly.
TEST(CommandLine, PrecedenceAndOptionValues) {
  using app::Request;
  using draw::Theme;
  struct Case {
    std::vector<std::string> arguments;
    Request request;
    std::optional<std::string> open;
    std::optional<Theme> theme;
    std::optional<std::string> ask;
  };
  const Case cases[] = {
      {{}, Request::Window, {}, {}, {}},
      {{"--help", "--version"}, Request::Version, {}, {}, {}},
      {{"-h", "--selftest"}, Request::Usage, {}, {}, {}},
      {{"x", "--selftest"}, Request::SelfTest, {}, {}, {}},
      {{"-v", "--Version", "--version2"}, Request::Window, {}, {}, {}},
      {{"--open"}, Request::Window, {}, {}, {}},
      {{"--open", "--theme", "light"}, Request::Window, "--theme", Theme::Light, {}},
      {{"--theme", "dark", "--theme", "light"}, Request::Window, {}, Theme::Dark, {}},
      {{"--theme", "Dark"}, Request::Window, {}, {}, {}},  // a theme's name exactly, or none
      {{"--theme", ""}, Request::Window, {}, {}, {}},
      {{"--theme"}, Request::Window, {}, {}, {}},
      {{"--ask", "first", "--ask", "second"}, Request::Window, {}, {}, "first"},
  };
  for (const Case& c : cases) {
    app::CommandLine command = app::read_command_line(c.arguments);
    EXPECT_EQ(command.request, c.request);
    EXPECT_EQ(command.open, c.open);
    EXPECT_EQ(command.theme, c.theme);
    EXPECT_EQ(command.ask, c.ask);
  }
}

TEST(CommandLine, FixedTexts) {
  EXPECT_EQ(app::version_line(), "Velmor Electronics Engineering 1.2.0 (model electronics_engineering)");
  EXPECT_EQ(app::usage_line(),
            "usage: velmor-electronics-engineering [--open <model>/<capability>] [--theme dark|light] "
            "[--ask \"question\"] | --selftest | --version");
}

// A thread that is not started through the thread roots lets its exception escape.
TEST(ProcessEntry, EscapedFailureEndsWithOneLineAndTheFailureCode) {
  // The threadsafe style runs the child in a fresh process, which a death test needs once threads
  // are involved.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child must exit with the failure code and print exactly one line to stderr naming the
  // exception's message.
  EXPECT_EXIT(
      {
        app::end_escaped_failures();
        std::thread([] { throw std::runtime_error("worker lost"); }).join();
      },
      testing::ExitedWithCode(app::failure_exit_code), "^velmor: worker lost\n$");
}

TEST(EmbeddedData, FontsAreCompiledIn) {
  for (std::string_view font : {velmor_font_sans_text(), velmor_font_serif_italic_text()}) {
    // The size check guards against an empty or truncated blob being embedded.
    ASSERT_GT(font.size(), 100000u);
    EXPECT_EQ(font.substr(0, 4), std::string_view("\0\1\0\0", 4));  // TrueType signature
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
