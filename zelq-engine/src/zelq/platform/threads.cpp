/*
 * Runs callables on POSIX threads with a chosen stack size, each through run_guarded so that an
 * exception becomes a message for a panic handler. spawn packs the body and handler into a heap
 * Start that the new thread's root takes over and frees. The returned Thread is move-only, and its
 * started_ flag marks whether it still must join or detach; its destructor does so by joining. The
 * default handler reads a process-wide quiet flag.
 */
#include "zelq/platform/threads.hpp"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "zelq/platform/messages.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"

namespace threads {
namespace {

// Atomic because any panicking thread reads it while another thread may set it.
std::atomic<bool> quiet_panics{false};

void default_panic(const std::string& message) {
  if (quiet_panics.load()) return;
  // Up to the first NUL, as a C string would be written.
  const std::string line = msg::fill(platform::text::thread_panicked, message.c_str());
  std::fwrite(line.data(), 1, line.size(), stderr);
}

struct Start {
  std::function<void()> body;
  PanicHandler on_panic;
};

void* thread_root(void* raw) {
  // Owning the record here frees it when the body ends, whether the body returned or panicked.
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  run_guarded(start->body, start->on_panic);
  return nullptr;
}

}  // namespace

bool run_guarded(const std::function<void()>& body, const PanicHandler& on_panic) {
  std::string message;
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = platform::text::unknown_exception;
  }
  try {
    if (on_panic) on_panic(message); else default_panic(message);
  } catch (...) {
    // A failing handler must not take the thread down with it.
  }
  return false;
}

void set_quiet_panics(bool quiet) { quiet_panics.store(quiet); }

Thread spawn(std::function<void()> body, std::size_t stack_size, PanicHandler on_panic) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_size);
  // Handed to the new thread through a void pointer; after a successful create, only thread_root
  // frees it.
  auto* start = new Start{std::move(body), std::move(on_panic)};
  pthread_t handle;
  int failed = pthread_create(&handle, &attributes, thread_root, start);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete start;
    // The system's reason and its error number, so that a report can tell a thread limit
    // (EAGAIN) from an exhausted address space (ENOMEM).
    zelq::stop_thread(msg::fill(platform::text::cannot_create_thread, std::strerror(failed), failed));
  }
  Thread thread;
  thread.handle_ = handle;
  thread.started_ = true;
  return thread;
}

Thread::Thread(Thread&& other) noexcept : handle_(other.handle_), started_(other.started_) { other.started_ = false; }

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // The thread this object owned is joined first, since overwriting started_ would leave it
    // unjoined.
    if (started_) join();
    handle_ = other.handle_;
    started_ = other.started_;
    other.started_ = false;
  }
  return *this;
}

Thread::~Thread() {
  if (started_) join();
}

void Thread::join() {
  if (!started_) return;
  pthread_join(static_cast<pthread_t>(handle_), nullptr);
  // Cleared so that the destructor, a second join or a detach does nothing.
  started_ = false;
}

void Thread::detach() {
  if (!started_) return;
  pthread_detach(static_cast<pthread_t>(handle_));
  started_ = false;
}

unsigned processor_count() { return std::thread::hardware_concurrency(); }

}  // namespace threads
