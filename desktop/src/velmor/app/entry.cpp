#include "velmor/app/entry.hpp"

#include <algorithm>
#include <cstdio>

#include "electronics_engineering/lib.hpp"
#include "zelq/platform/unicode.hpp"
#include "velmor/app/window.hpp"

namespace app {
namespace {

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

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments) {
  CommandLine command;
  if (has_argument(arguments, {"-V", "--version"})) {
    command.request = Request::Version;
  } else if (has_argument(arguments, {"-h", "--help"})) {
    command.request = Request::Usage;
  } else if (has_argument(arguments, {"--selftest"})) {
    command.request = Request::SelfTest;
  } else {
    command.open = value_after(arguments, "--open");
    command.theme = value_after(arguments, "--theme");
    command.ask = value_after(arguments, "--ask");
  }
  return command;
}

// The display name comes from the family catalogue once the desktop's model data is
// built in; until then the model's own display name stands here.
std::string window_title() { return "Velmor Electronics Engineering"; }

std::string app_id() { return std::string("velmor-") + "electronics-engineering"; }

std::string version_line() {
  return window_title() + " " + program_version + " (model " + std::string(electronics_engineering::model_id()) + ")";
}

std::string usage_line() {
  return "usage: " + app_id() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

int run_program(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (!uni::is_valid_utf8(argv[i])) {
      std::fprintf(stderr, "velmor: argument %d is not valid Unicode\n", i);
      return 101;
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
      std::fprintf(stderr, "velmor: this build has no self-test yet\n");
      return 1;
    case Request::Window:
      break;
  }
  return run_window(command);
}

}  // namespace app
