#include <gmock/gmock.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/byte_order.h"
#include "core/copy_stream.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

using testing::ElementsAre;

TEST(ByteOrder, StoresAndReadsBothOrders) {
  uint8_t bytes[4];
  uint32_t value = 0;
  ASSERT_TRUE(gen_u32_to_bytes(0x01020304, bytes, true));
  EXPECT_THAT(bytes, ElementsAre(1, 2, 3, 4));
  ASSERT_TRUE(gen_bytes_to_u32(bytes, &value, false));
  EXPECT_EQ(value, 0x04030201u);
  EXPECT_FALSE(gen_u32_to_bytes(1, nullptr, false));
  EXPECT_FALSE(gen_bytes_to_u32(bytes, nullptr, false));
}

TEST(ByteOrder, ReversesWholeUnitsOnly) {
  MessageCapture capture;
  uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(gen_switch_endian(bytes, 6, 4));
  EXPECT_FALSE(gen_switch_endian(bytes, 8, 0));
  EXPECT_TRUE(gen_switch_endian(bytes, 8, 4));
  EXPECT_THAT(bytes, ElementsAre(4, 3, 2, 1, 8, 7, 6, 5));
  EXPECT_EQ(capture.texts.size(), 2u);
}

TEST(CopyStream, CopiesACountOrTheRestAndTellsWhichSideFailed) {
  using File = std::unique_ptr<FILE, int (*)(FILE*)>;
  const TempDir dir;
  const std::string rest(3000, 'r');
  const File source(std::fopen(dir.write("source", "abc-" + rest).c_str(), "rb"), std::fclose);
  File target(std::fopen(dir.path("target").c_str(), "wb"), std::fclose);

  EXPECT_EQ(gen_copy_stream(source.get(), target.get(), 3), 0);
  EXPECT_EQ(gen_copy_stream(source.get(), target.get(), -1), 0);
  EXPECT_EQ(gen_copy_stream(source.get(), target.get(), 2), kCopySourceEnded);
  target.reset();
  EXPECT_EQ(dir.read("target"), "abc" + rest);

  std::rewind(source.get());
  const File readOnly(std::fopen(dir.path("target").c_str(), "rb"), std::fclose);
  EXPECT_EQ(gen_copy_stream(source.get(), readOnly.get(), 2), kCopyWriteFailed);
}
