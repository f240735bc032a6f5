#pragma once
// The process entry: reading the command line and choosing between the version line,
// the usage line, the self-test and the window.

#include <optional>
#include <string>
#include <vector>

#include "velmor/draw/palette.hpp"

namespace app {

// The exit code of a process whose main thread stopped on an unrecoverable failure.
inline constexpr int failure_exit_code = 101;

// What the command line asks for, in order of precedence.
enum class Request { Version, Usage, SelfTest, Window };

struct CommandLine {
  Request request = Request::Window;
  std::optional<std::string> open;
  std::optional<draw::Theme> theme;  // "dark" or "light" exactly; none for any other value
  std::optional<std::string> ask;
};

// Reads the arguments after the program path.
CommandLine read_command_line(const std::vector<std::string>& arguments);

// The lines that "--version" and "--help" print.
std::string version_line();
std::string usage_line();

// Runs the whole program for the given arguments (program path first); returns the
// process exit code.
int run_program(int argc, char** argv);

// Makes a failure that escapes both main and the thread roots (an exception leaving a
// noexcept function or a thread not started through threads::spawn) end the process
// with one line on standard error and failure_exit_code.
void end_escaped_failures();

}  // namespace app
