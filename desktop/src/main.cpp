/*
 * Installs the terminate handler, runs the program, and turns any escaping exception into one
 * standard-error line and failure_exit_code.
 */
#include <cstdio>
#include <exception>

#include "velmor/app/entry.hpp"

int main(int argc, char** argv) {
  app::end_escaped_failures();
  try {
    return app::run_program(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmor: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "velmor: unexpected failure\n");
  }
  return app::failure_exit_code;
}
