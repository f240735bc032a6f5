#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/threads.hpp"

namespace {

TEST(Msg, FillsSlotsInOrder) {
  EXPECT_EQ(msg::fill("{}: {}", "x", "must be positive"), "x: must be positive");
  EXPECT_EQ(msg::fill("{} digits", 4300), "4300 digits");
  EXPECT_EQ(msg::fill("{} and {}", "one"), "one and {}");
  EXPECT_EQ(msg::fill("no slot", "dropped"), "no slot");
  EXPECT_EQ(msg::fill("{}", std::string("{}")), "{}");  // an argument is never re-read
}

zelq::Result<int, zelq::ErrorText> half(int n) {
  if (n % 2) return zelq::ErrorText{"odd"};
  return n / 2;
}

zelq::Result<int, zelq::ErrorText> quarter(int n) { return TRY(half(TRY(half(n)))); }

TEST(Result, TryPropagatesTheFirstError) {
  EXPECT_EQ(quarter(12).value(), 3);
  EXPECT_EQ(quarter(6).error().text, "odd");
  EXPECT_THROW(quarter(6).value(), zelq::ProgrammingError);
}

TEST(Threads, RootCatchesEveryExceptionAndUsesTheStackSize) {
  std::string message;
  threads::Thread thread = threads::spawn(
      [] {
        volatile char big[32 << 20];  // more than a default stack holds
        big[0] = 1;
        big[sizeof big - 1] = big[0];
        zelq::stop_thread("broken invariant");
      },
      threads::worker_stack_size, [&](const std::string& text) { message = text; });
  thread.join();
  EXPECT_EQ(message, "broken invariant");
}

// A stack no address space can hold: the thread is never created, and the failure says why.
TEST(Threads, SpawnThatCannotCreateTheThreadStopsWithTheSystemError) {
  try {
    threads::spawn([] {}, std::size_t{1} << 60);
    FAIL() << "the thread was created";
  } catch (const zelq::ProgrammingError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("cannot create a thread: ", 0), 0u) << message;
    EXPECT_NE(message.find("(os error "), std::string::npos) << message;
  }
}

}  // namespace
