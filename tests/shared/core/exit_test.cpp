#include "core/exit.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstdlib>

#include "core/assertions.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scoped.h"

using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

class ExitDeathTest : public testing::Test {
 protected:
  ExitDeathTest() { gen_set_progname("prog"); }
  ~ExitDeathTest() override { gen_set_progname(nullptr); }
};

}  // namespace

TEST_F(ExitDeathTest, FatalPathsPrintTheirTextAndExitWithTheirCode) {
  EXPECT_EXIT(gen_message_exit(7, "no %s", "luck"), ExitedWithCode(7), StartsWith("prog: fatal: no luck"));
  EXPECT_EXIT(gen_message_exit(0, "done"), ExitedWithCode(0), StartsWith("prog: done"));
  EXPECT_EXIT((errno = ENOENT, gen_perror_exit(2, "open")), ExitedWithCode(2),
              StartsWith("prog: fatal: open: No such file or directory"));
  EXPECT_EXIT(gen_out_of_memory(0xab000), ExitedWithCode(3),
              StartsWith("prog: fatal: Out of memory (0x00000000000AB000 bytes requested)"));
  EXPECT_EXIT(gen_exit_zero(), ExitedWithCode(0), "");

  char buffer[21];
  EXPECT_EXIT(gen_str64(nullptr, 1, 'x'), ExitedWithCode(1),
              HasSubstr("gen_str64(): Buffer to fill is NULL"));
  EXPECT_EXIT(gen_str64(buffer, 1, 'u'), ExitedWithCode(1),
              HasSubstr("gen_str64(): Unrecognized format character"));
}

TEST_F(ExitDeathTest, AssertionsNameWhatTheyKnow) {
  gen_assert(true, "fine", "f.c", 1, 0);
  gen_assertf(true, "fine");
  EXPECT_EXIT(gen_assert(false, "rt != NULL", "f.c", 588, 0), ExitedWithCode(1),
              StartsWith("Assertion (rt != NULL) failed in 'f.c' on line 588 in prog"));
  EXPECT_EXIT(gen_assert(false, "x", "a.c", 12, 3), ExitedWithCode(1),
              StartsWith("Assertion [3] failed in 'a.c' on line 12 in prog"));
  EXPECT_EXIT(gen_assertf(false, "%d left", 5), ExitedWithCode(1), StartsWith("prog: assertion: 5 left"));

  gen_set_progname(nullptr);
  EXPECT_EXIT(
      gen_assert(false, nullptr, "a.c", 12, 0), ExitedWithCode(1),
      testing::AllOf(StartsWith("Assertion failed in 'a.c' on line 12"), testing::Not(HasSubstr("12 in"))));
}

TEST_F(ExitDeathTest, CleanUpRunsWithoutFreeingAndASecondExitIsImmediate) {
  const auto exitTwice = [] {
    std::atexit([] { gen_default_exit(gen_exiting && gen_alloc_hooks.free == gen_ignore_free ? 9 : 8); });
    gen_default_exit(4);
  };
  EXPECT_EXIT(exitTwice(), ExitedWithCode(9), "");
}

TEST_F(ExitDeathTest, AReplacedHookDecidesHowTheProcessEnds) {
  const ScopedValue hook(gen_exit_hook, [](int code) { std::_Exit(code + 40); });
  EXPECT_EXIT(GEN_ASSERT(1 > 2), ExitedWithCode(41), HasSubstr("(1 > 2)"));
}
