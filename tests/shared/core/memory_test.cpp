#include "core/memory.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string_view>

#include "core/format.h"
#include "core/scratch.h"
#include "support/allocation_tracker.h"

using testing::ExitedWithCode;
using testing::HasSubstr;

TEST(Memory, ReallocMakesZeroFilledBlocksKeepsContentsAndReleases) {
  const AllocationTracker tracker;
  EXPECT_EQ(gen_calloc(0, 8), nullptr);

  auto* block = static_cast<char*>(gen_realloc(nullptr, 4));
  EXPECT_EQ(std::string_view(block, 4), std::string_view("\0\0\0\0", 4));
  std::strcpy(block, "abc");
  block = static_cast<char*>(gen_realloc_array(block, 1000, 1000));
  EXPECT_STREQ(block, "abc");
  EXPECT_EQ(tracker.largestRequest(), 1000000u);

  EXPECT_EQ(gen_realloc(block, 0), nullptr);
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST(Memory, CopiesAndFormattedTextsComeFromTheHooks) {
  const AllocationTracker tracker;
  char* text = gen_strprintf("%s-%d", "a", 7);
  GenPtr<char> copy(static_cast<char*>(gen_memdup(text, 4)));
  EXPECT_STREQ(copy.get(), "a-7");
  EXPECT_EQ(gen_memdup(nullptr, 4), nullptr);
  EXPECT_EQ(tracker.liveBlocks(), 2u);

  gen_free_and_null(&text);
  copy.reset();
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST(MemoryDeathTest, RefusesExactlyTheProductsThatDoNotFit) {
  constexpr size_t k2To32 = size_t{1} << 32;
  EXPECT_EXIT(gen_calloc(k2To32, k2To32), ExitedWithCode(3),
              HasSubstr("fatal: Attempt to allocate 0x100000000 * 0x100000000 bytes"));
  EXPECT_EXIT(gen_calloc(SIZE_MAX, 2), ExitedWithCode(3), HasSubstr("Attempt to allocate"));
  EXPECT_EXIT(gen_realloc_array(nullptr, k2To32, k2To32), ExitedWithCode(3),
              HasSubstr("Attempt to allocate"));
  EXPECT_EXIT(gen_realloc_array(nullptr, k2To32, k2To32 / 2), ExitedWithCode(3),
              HasSubstr("Attempt to allocate"));
  gen_free(gen_calloc(k2To32 * 4, 0));
#ifdef _WIN32  // AddressSanitizer ends the process itself
  EXPECT_EXIT(gen_calloc(k2To32, k2To32 / 4), ExitedWithCode(3),
              HasSubstr("fatal: Out of memory (0x4000000000000000 bytes requested)"));
  EXPECT_EXIT(gen_realloc(gen_calloc(1, 1), INT64_MAX / 2), ExitedWithCode(3), HasSubstr("Out of memory"));
#endif
}

TEST(Scratch, ABufferLastsUntilTheRingComesRoundAndTheRingNeverShrinks) {
  char* first = gen_scratch_strdup(8, "first");
  for (int i = 0; i < 7; ++i) EXPECT_NE(gen_scratch_buffer_zeroed(4, 100), first);
  EXPECT_EQ(gen_scratch_buffer(8, 0), nullptr);
  EXPECT_STREQ(first, "first");
  EXPECT_EQ(gen_scratch_buffer_zeroed(8, 3), first);
  EXPECT_STREQ(first, "");
}
