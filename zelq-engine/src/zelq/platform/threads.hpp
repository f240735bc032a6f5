#pragma once
// Threads with a chosen stack size and a root that catches everything, so that no
// exception (a "programming error that stops the thread" included) escapes a thread.

#include <cstddef>
#include <functional>
#include <string>

namespace threads {

inline constexpr std::size_t worker_stack_size = 64u << 20;  // 64 MiB

// What a thread root does with an exception that reached it: by default the message is
// written to standard error unless quiet_panics() is set.
using PanicHandler = std::function<void(const std::string& message)>;

class Thread {
 public:
  Thread() = default;
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread();  // joins a thread that was neither joined nor detached

  void join();
  void detach();

 private:
  friend Thread spawn(std::function<void()>, std::size_t, PanicHandler);
  unsigned long handle_ = 0;
  bool started_ = false;
};

// Starts body on a new thread with the given stack size. The thread root catches every
// exception and passes its message to on_panic (or the default handler). Stops the
// calling thread with zelq::ProgrammingError when the thread cannot be created.
Thread spawn(std::function<void()> body, std::size_t stack_size = worker_stack_size, PanicHandler on_panic = {});

// Runs body and turns any exception into its message: the root of every thread.
// Returns true when body returned normally.
bool run_guarded(const std::function<void()>& body, const PanicHandler& on_panic = {});

// The default handler writes "thread panicked: <message>" to standard error; set_quiet_panics
// silences it process-wide (the self-test uses this while its pool runs).
void set_quiet_panics(bool quiet);

// Number of processors the system reports, or 0 when it reports none.
unsigned processor_count();

}  // namespace threads
