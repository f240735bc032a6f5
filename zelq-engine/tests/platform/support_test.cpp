#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/threads.hpp"

namespace {
namespace VELMOR_TEST_FILE {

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

// A Result without a value keeps its error through copies, moves and assignments, and a
// success keeps none.
TEST(Result, WithoutAValueCarriesOnlyItsError) {
  using Status = zelq::Result<void, zelq::ErrorText>;
  const std::string long_text(40, 'e');  // beyond a string's own room
  const Status failed = zelq::ErrorText{long_text};
  Status copy = failed;
  Status moved = Status(zelq::ErrorText{long_text});
  Status success;
  EXPECT_TRUE(success.ok());
  EXPECT_THROW(success.error(), zelq::ProgrammingError);
  EXPECT_EQ(copy.error().text, long_text);
  EXPECT_EQ(moved.error().text, long_text);
  copy = success;
  EXPECT_TRUE(copy.ok());
  success = failed;
  EXPECT_EQ(success.error().text, long_text);
  moved = Status();
  EXPECT_TRUE(moved.ok());
  EXPECT_THROW(failed.value(), zelq::ProgrammingError);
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

}  // namespace VELMOR_TEST_FILE
}  // namespace
