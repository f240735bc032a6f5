/*
 * Turns argv into a CommandLine and acts on it: run_program rejects any argument that is not valid
 * UTF-8, read_command_line picks one request by precedence, and the version, usage and self-test
 * requests return at once, while the window path flushes output and ends the process with _Exit.
 * end_escaped_failures installs on_terminate, which prints the pending exception's text, or a
 * fixed message, and exits with failure_exit_code.
 */
#include "velmor/app/entry.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "velmor/app/window.hpp"
#include "velmor/data/identity.hpp"
#include "velmor/data/models.hpp"
#include "velmor/selftest/selftest.hpp"
#include "zelq/platform/unicode.hpp"

namespace app {
namespace {

// True when any argument equals any of the names exactly, so a name joined to a value, such as
// --theme=dark, does not match.
bool has_argument(const std::vector<std::string>& arguments, std::initializer_list<const char*> names) {
  return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return argument == name; });
  });
}

// The argument right after the first occurrence of the option, if any.
std::optional<std::string> value_after(const std::vector<std::string>& arguments, const char* option) {
  auto found = std::find(arguments.begin(), arguments.end(), option);
  if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
  return *std::next(found);
}

// An empty optional compares unequal to both literals, so a missing --theme value gives nullopt
// just as an unknown name does.
std::optional<draw::Theme> theme_named(const std::optional<std::string>& name) {
  if (name == "dark") return draw::Theme::Dark;
  if (name == "light") return draw::Theme::Light;
  return std::nullopt;
}

[[noreturn]] void on_terminate() {
  const char* what = "unexpected failure";
  // The exception stays alive while `current` holds it, and with it the text of what().
  std::exception_ptr current = std::current_exception();
  if (current) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
    }
  }
  // _Exit skips atexit handlers and static destructors, so standard error is flushed by hand first
  // or the line could be lost.
  std::fprintf(stderr, "velmor: %s\n", what);
  std::fflush(stderr);
  std::_Exit(failure_exit_code);
}

}  // namespace

void end_escaped_failures() { std::set_terminate(on_terminate); }

CommandLine read_command_line(const std::vector<std::string>& arguments) {
  CommandLine command;
  // Version wins over help and help over self-test, whatever their order on the command line; the
  // window options are read only when none of the three is present.
  if (has_argument(arguments, {"-V", "--version"})) {
    command.request = Request::Version;
  } else if (has_argument(arguments, {"-h", "--help"})) {
    command.request = Request::Usage;
  } else if (has_argument(arguments, {"--selftest"})) {
    command.request = Request::SelfTest;
  } else {
    command.open = value_after(arguments, "--open");
    command.theme = theme_named(value_after(arguments, "--theme"));
    command.ask = value_after(arguments, "--ask");
  }
  return command;
}

std::string version_line() {
  return data::window_title() + " " + data::program_version + " (model " + std::string(data::MODELS[0].id) + ")";
}

std::string usage_line() {
  return "usage: " + data::app_id() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

int run_program(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    // The number in the message counts from 1, the same index argv uses, so argument 1 is the
    // first one after the program path.
    if (!uni::is_valid_utf8(argv[i])) {
      std::fprintf(stderr, "velmor: argument %d is not valid Unicode\n", i);
      return failure_exit_code;
    }
    arguments.emplace_back(argv[i]);
  }
  CommandLine command = read_command_line(arguments);
  switch (command.request) {
    case Request::Version:
      std::printf("%s\n", version_line().c_str());
      return 0;
    case Request::Usage:
      std::printf("%s\n", usage_line().c_str());
      return 0;
    case Request::SelfTest:
      return selftest::run();
    case Request::Window:
      break;
  }
  const int code = run_window(command);
  // Worker threads are detached and may still be running: end the process here, before
  // static destructors run under them.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace app
