#include "system/streams/checked_io.h"

#include <fcntl.h>
#ifndef _WIN32
#include <sys/eventfd.h>
#endif

#include <cerrno>

#include "core/exit.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "system/streams/plain_file.h"
#include "system/streams/scoped_handles.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr uint32_t kWithErrno = kMessageFatal + kMessageWithErrno;

class CheckedIo : public InTempDir {
 protected:
  ScopedStream stream{gen_fopen(dir.write("f", "0123456789").c_str(), "rb")};
  char buffer[16] = {};
};

TEST_F(CheckedIo, ReportsOnlyAReadThatGivesNothing) {
  MessageCapture messages;
  EXPECT_EQ(gen_safe_fread("f", nullptr, 1, 1, stream.get()), -1);
  EXPECT_EQ(gen_safe_fread64("f", nullptr, 1, 1, stream.get()), -1);
  EXPECT_EQ(gen_safe_fread("f", buffer, 1, -1, stream.get()), 0);
  EXPECT_EQ(gen_safe_fread("f", buffer, 4, 4, stream.get()), 2);
  EXPECT_EQ(gen_safe_fread64(nullptr, buffer, 1, 1, stream.get()), 0);
  EXPECT_THAT(messages.texts, ElementsAre("internal: null buffer passed to gen_safe_fread",
                                          "internal: null buffer passed to gen_safe_fread64",
                                          "Error reading from 'f'", "Error reading from file"));
  EXPECT_THAT(messages.codes, ElementsAre(kMessageError, kMessageError, kWithErrno, kWithErrno));
}

TEST_F(CheckedIo, AShortBlockIsReportedButReturned) {
  MessageCapture messages;
  EXPECT_EQ(gen_read_alloc("f", stream.get(), buffer, 7), buffer);
  EXPECT_EQ(take(static_cast<char*>(gen_read_alloc("f", stream.get(), nullptr, 7))), "789");
  EXPECT_THAT(messages.texts, ElementsAre("Error reading from 'f'"));
}

TEST_F(CheckedIo, ReportsFailedWritesAndCloses) {
  MessageCapture messages;
  FILE* out = gen_fopen("out", "wb");
  EXPECT_EQ(gen_safe_fwrite("out", "abcd", 2, 2, out), 2);
  EXPECT_EQ(gen_safe_fclose("out", nullptr, out), 0);
  EXPECT_EQ(dir.read("out"), "abcd");

  EXPECT_EQ(gen_safe_fwrite("f", "ab", 1, 2, stream.get()), 0);
  EXPECT_EQ(gen_safe_fwrite64(nullptr, "ab", 1, 2, stream.get()), 0);
  EXPECT_EQ(gen_safe_fclose("f", "log", nullptr), -1);
  EXPECT_THAT(messages.texts, ElementsAre("Error writing to 'f'", "Error writing to file",
                                          "Attempt to close NULL file log 'f'"));
}

TEST_F(CheckedIo, SeeksBeyondFourGibibytesAndDiesOfAFailedSeek) {
  EXPECT_EQ(gen_safe_fseek64("f", stream.get(), 0x140000000, SEEK_SET), 0);
  EXPECT_EQ(gen_ftell(stream.get()), 0x140000000);
  EXPECT_EQ(gen_safe_fseek("f", stream.get(), -2, SEEK_END), 0);
  EXPECT_EQ(getc(stream.get()), '8');
  EXPECT_EQ(gen_fseek(stream.get(), -5, SEEK_CUR), 0);
  EXPECT_EQ(getc(stream.get()), '4');
  EXPECT_EXIT(gen_safe_fseek("f", stream.get(), -1, SEEK_SET), testing::ExitedWithCode(1),
              HasSubstr("seek failed to -1 in 'f'"));
  EXPECT_EXIT(gen_safe_fseek64(nullptr, stream.get(), -1, SEEK_SET), testing::ExitedWithCode(1),
              HasSubstr("seek failed to 0xffffffffffffffff in file"));
}

TEST_F(CheckedIo, AnOversizedCountIsReportedAndCutToItsLowHalf) {
  MessageCapture messages;
  const ScopedDescriptor file(gen_open("f", O_RDWR));
  EXPECT_EQ(gen_write(file.get(), "ab", 0x100000002), 2);
  EXPECT_EQ(gen_lseek64(file.get(), 0, SEEK_SET), 0);
  EXPECT_EQ(gen_read(file.get(), buffer, 0x100000005), 5);
  EXPECT_STREQ(buffer, "ab234");
  EXPECT_THAT(messages.texts, ElementsAre("gen_write(): count exceeds unsigned 32-bit range",
                                          "gen_read(): count exceeds unsigned 32-bit range"));
}

TEST_F(CheckedIo, AReadOrWriteThatKeepsFailingAsInvalidIsGivenUp) {
#ifdef _WIN32
  // A wide-text descriptor refuses an odd count.
  const ScopedDescriptor file(gen_open("f", O_RDWR | _O_U16TEXT));
#else
  // This kind of descriptor refuses fewer than eight bytes.
  const ScopedDescriptor file(eventfd(1, 0));
#endif
  EXPECT_EQ(readFully(file.get(), buffer, 3), -1);
  EXPECT_EQ(errno, EINVAL);

  const ScopedDescriptor source(gen_open(dir.write("odd", "abc").c_str(), O_RDONLY));
  errno = 0;
  EXPECT_FALSE(copyDescriptor(source.get(), file.get()));
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(CheckedIo, AFailedWriteFailsACopy) {
  const ScopedDescriptor source(gen_open("f", O_RDONLY));
  const ScopedDescriptor unwritable(gen_open("f", O_RDONLY));
  EXPECT_FALSE(copyDescriptor(source.get(), unwritable.get()));
}

TEST_F(CheckedIo, NothingIsClosedWhileTheProcessExits) {
  const ScopedValue<bool> exiting(gen_exiting, true);
  EXPECT_EQ(gen_fclose(stream.get()), 0);
  EXPECT_EQ(getc(stream.get()), '0');
}

TEST_F(CheckedIo, AScopedDescriptorClosesOnceAndKeepsErrno) {
  ScopedDescriptor first(gen_open("f", O_RDONLY));
  const int descriptor = first.get();
  ScopedDescriptor second = std::move(first);
  first.reset();
  EXPECT_EQ(gen_read(descriptor, buffer, 1), 1);
  errno = EDOM;
  second = {};
  EXPECT_EQ(errno, EDOM);
  EXPECT_EQ(gen_read(descriptor, buffer, 1), -1);
}

}  // namespace
