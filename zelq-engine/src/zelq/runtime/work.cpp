/*
 * Holds each thread's work counter, limit and hit flag, and builds the error for a counted
 * operation that passes the limit.
 */
#include "zelq/runtime/work.hpp"

#include "zelq/runtime/messages.hpp"

namespace py {

thread_local constinit std::uint64_t work_counter = 0;
thread_local constinit std::uint64_t work_limit = unlimited_work;
thread_local constinit bool work_limit_hit = false;

PyError work_limit_reached() {
  // Set before the error is built and never cleared here, so a later read of the flag shows the
  // budget ran out.
  work_limit_hit = true;
  return PyError::unsupported(text::work_limit);
}

}  // namespace py
