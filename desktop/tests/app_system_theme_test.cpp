// The system's light or dark preference.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "velmor/app/system_theme.hpp"

namespace {
namespace VELMOR_TEST_FILE {

TEST(SystemTheme, DarkUnlessTheSystemAsksForLight) {
  using draw::Theme;
  const std::pair<std::optional<std::uint32_t>, Theme> cases[] = {
      {std::nullopt, Theme::Dark}, {0u, Theme::Dark}, {1u, Theme::Dark}, {2u, Theme::Light}, {3u, Theme::Dark}};
  for (const auto& [scheme, theme] : cases) EXPECT_EQ(app::scheme_theme(scheme), theme);
}

// An environment variable set (or removed) while this lives, as it was afterwards.
class Variable {
 public:
  Variable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~Variable() { before_ ? ::setenv(name_, before_->c_str(), 1) : ::unsetenv(name_); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Without a session bus nothing is asked and nothing is launched. Looked for anyway, a
// session bus is started by the "dbus-launch" found on the PATH when an X display is
// named; the one found first here only leaves a mark.
TEST(SystemTheme, NoSessionBusGivesNoSchemeAndLaunchesNone) {
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("velmor-no-bus-" + std::to_string(::getpid()));
  const fs::path runtime = scratch / "runtime", tools = scratch / "bin", mark = scratch / "launched";
  fs::create_directories(runtime);
  fs::create_directories(tools);
  std::ofstream(tools / "dbus-launch") << "#!/bin/sh\ntouch '" << mark.string() << "'\nexit 1\n";
  fs::permissions(tools / "dbus-launch", fs::perms::owner_all);
  {
    const char* path = std::getenv("PATH");
    const Variable tools_first("PATH", tools.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    const Variable display("DISPLAY", ":0");
    const Variable no_address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const Variable empty_runtime("XDG_RUNTIME_DIR", runtime.string());
    EXPECT_FALSE(app::has_session_bus());
    EXPECT_FALSE(app::portal_colour_scheme().has_value());
    EXPECT_FALSE(fs::exists(mark)) << "a session bus was launched";
    const Variable no_runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_FALSE(app::has_session_bus());
  }
  fs::remove_all(scratch);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
