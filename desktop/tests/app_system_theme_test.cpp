// The system's light or dark preference.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "velmor/app/system_theme.hpp"

namespace {

TEST(SystemTheme, DarkUnlessTheSystemAsksForLight) {
  using draw::Theme;
  const std::pair<std::optional<std::uint32_t>, Theme> cases[] = {
      {std::nullopt, Theme::Dark}, {0u, Theme::Dark}, {1u, Theme::Dark}, {2u, Theme::Light}, {3u, Theme::Dark}};
  for (const auto& [scheme, theme] : cases) EXPECT_EQ(app::scheme_theme(scheme), theme);
}

// Without a session bus nothing is asked and nothing is launched.
TEST(SystemTheme, NoSessionBusGivesNoScheme) {
  const std::filesystem::path runtime = std::filesystem::temp_directory_path() / "velmor-no-bus";
  std::filesystem::create_directories(runtime);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_FALSE(app::has_session_bus());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(app::portal_colour_scheme().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(app::has_session_bus());
  std::filesystem::remove_all(runtime);
}

}  // namespace
