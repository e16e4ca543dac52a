// How a child process of the Windows program ended, as the notices tell it: an exit code that is an
// exception's is a death, with the exception's name where it has one; any other an end without a result.
#include <gtest/gtest.h>

#include "platform/child_process.h"

namespace strlenbv {
namespace {

TEST(WindowsChildProcess, DeathNoticeNamesTheExceptionOrTheExitCode) {
  const struct {
    unsigned code;
    const char* notice;
  } cases[] = {
      {0xC0000005, "died in its child process: exception 0xC0000005 (access violation)"},
      {0xC00000FD, "died in its child process: exception 0xC00000FD (stack overflow)"},
      {0xC0000409, "died in its child process: exception 0xC0000409 (stack buffer overrun)"},
      {0x80000003, "died in its child process: exception 0x80000003 (breakpoint)"},
      {0xC0001234, "died in its child process: exception 0xC0001234"},
      {0, "ended its child process with status 0 before the tests gave a verdict"},
      {7, "ended its child process with status 7 before the tests gave a verdict"},
      {0x80001234, "ended its child process with status 2147488308 before the tests gave a verdict"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeathNotice(static_cast<int>(c.code), "the tests gave a verdict"), c.notice)
        << std::hex << c.code;
}

TEST(WindowsChildProcess, OnlyAnExitWithStatusZeroAfterTheLastRecordIsAnEnd) {
  IsolatedRun run;
  run.records = {{'M', "a message"}, {'V', "P"}};
  EXPECT_TRUE(run.EndedWith('V'));
  EXPECT_FALSE(run.EndedWith('E'));
  run.status = static_cast<int>(0xC0000005u);
  EXPECT_FALSE(run.EndedWith('V'));
  run.status = 0;
  run.timedOut = true;
  EXPECT_FALSE(run.EndedWith('V'));
}

}  // namespace
}  // namespace strlenbv
