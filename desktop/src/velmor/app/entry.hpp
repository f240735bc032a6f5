#pragma once
// The process entry: reading the command line and choosing between the version line,
// the usage line, the self-test and the window.

#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr const char* program_version = "1.2.0";

// What the command line asks for, in order of precedence.
enum class Request { Version, Usage, SelfTest, Window };

struct CommandLine {
  Request request = Request::Window;
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
};

// Reads the arguments after the program path.
CommandLine read_command_line(const std::vector<std::string>& arguments);

std::string window_title();
std::string app_id();
std::string version_line();
std::string usage_line();

// Runs the whole program for the given arguments (program path first); returns the
// process exit code.
int run_program(int argc, char** argv);

}  // namespace app
