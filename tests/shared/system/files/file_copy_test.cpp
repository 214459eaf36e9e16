/*
 * Checks copying, moving, renaming and comparing files. The fixture provides a source "a" and an
 * older "b", and the copy functions share one signature, so tests run them in turn from kCopiers.
 * Failures are provoked with held files, read-only targets and a pipe that breaks off, after which
 * the target's content and the number of entries are checked.
 */
#include "system/files/file_copy.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <thread>

#include "held_file.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "system/files/directory.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"

namespace {

constexpr std::array kCopiers = {gen_copy_contents, gen_copy_file, gen_copy_file_mode, gen_copy_file_replace};

class FileCopy : public InTempDir {
 protected:
  FileCopy() {
    dir.write("a", content);
    dir.write("b", "old");
  }
  ~FileCopy() override { gen_clear_dir("."); }

  // The list counts "." and "..", hence the 2. Folders count as well.
  static int fileCount() { return gen_dir_list(".", nullptr) - 2; }

  // Text mode would translate the line ends and stop at 0x1a, so a copy that is not binary shows.
  // Members are initialised before the constructor's body, which already writes this.
  const std::string content = "\n\r\n\x1a" + std::string(20000, 'x');
};

TEST_F(FileCopy, CopiesEveryByteAndThePermissionsWhereAsked) {
  gen_chmod_del_write("a", 0);
  for (const auto copy : kCopiers) {
    EXPECT_EQ(copy("a", "b"), 0);
    EXPECT_EQ(dir.read("b"), content);
    EXPECT_EQ(isReadOnly("b"), copy != gen_copy_contents);
    // All but the first copier leave b read-only, which would make gen_copy_file fail in a later
    // round.
    gen_remove_file("b");
  }
}

TEST_F(FileCopy, AMissingSourceLeavesTheTargetAlone) {
  for (const auto copy : kCopiers) {
    EXPECT_EQ(copy("missing", "b"), -1);
    // Checked before anything else is called that might set errno.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(dir.read("b"), "old");
  }
}

TEST_F(FileCopy, OnlyTheReplacingCopyOverwritesAReadOnlyFile) {
  gen_chmod_del_write("b", 0);
  if (ScopedStream(gen_fopen("b", "r+"))) GTEST_SKIP() << "Wine runs with root's privileges";
  EXPECT_EQ(gen_copy_file("a", "b"), -1);
  EXPECT_EQ(dir.read("b"), "old");
  EXPECT_EQ(gen_copy_file_replace("a", "b"), 0);
  EXPECT_EQ(dir.read("b"), content);
}

TEST_F(FileCopy, AFileCopiedOrMovedOntoItselfStays) {
  ASSERT_TRUE(CreateHardLinkA("link", "a", nullptr));
  for (const char* name : {"a", "./A", "link"}) {
    for (const auto copy : kCopiers) EXPECT_EQ(copy("a", name), 0);
    // With a held against removal, the move can succeed only by leaving the file in place.
    const ScopedHandle held = holdAgainstRemoval("a");
    EXPECT_EQ(gen_move_file("a", name), 0);
    EXPECT_EQ(dir.read("a"), content) << name;
  }
  EXPECT_EQ(gen_rename("a", "a"), 0);
  EXPECT_EQ(dir.read("a"), content);
}

TEST_F(FileCopy, AFailedReadFailsTheCopyAndRemovesTheTarget) {
  const std::string name = "\\\\.\\pipe\\file_copy_test_" + std::to_string(GetCurrentProcessId());
  for (const auto copy : kCopiers) {
    const ScopedHandle pipe(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, 0, 1, 0, 0, 0, nullptr));
    ASSERT_TRUE(pipe);
    // Declared after the pipe, so it is joined before the handle closes. ConnectNamedPipe waits
    // until the copier opens the pipe; one that never did would block the join.
    const std::jthread breaker([&] {
      DWORD written = 0;
      ConnectNamedPipe(pipe.get(), nullptr);
      WriteFile(pipe.get(), content.data(), content.size(), &written, nullptr);
      // Waits until the copier has read everything, so the disconnect comes as a failed read after
      // all the data, not as a normal end.
      FlushFileBuffers(pipe.get());
      DisconnectNamedPipe(pipe.get());
    });
    dir.write("b", "old");
    EXPECT_EQ(copy(name.c_str(), "b"), -1);
    EXPECT_FALSE(dir.exists("b"));
  }
}

TEST_F(FileCopy, ARenameReplacesEvenAReadOnlyTarget) {
  for (const auto rename : {gen_rename, gen_rename_transacted, gen_move_file}) {
    dir.write("a", "new");
    gen_chmod_del_write("b", 0);
    EXPECT_EQ(rename("a", "b"), 0);
    EXPECT_EQ(dir.read("b"), "new");
    // Only b is left: the source is gone and no temporary file remains.
    EXPECT_EQ(fileCount(), 1);
  }
}

TEST_F(FileCopy, AFailedRenameLeavesTheTargetAsItWas) {
  dir.makeDir("d");
  const ScopedHandle held = holdExclusively("a");
  // The cast gives the list a single element type; a bare nullptr would stop it from being
  // deduced.
  for (const char* from : {"missing", "a", "d", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(gen_rename(from, "b"), -1);
    EXPECT_EQ(gen_move_file(from, "b"), -1);
    EXPECT_EQ(dir.read("b"), "old");
  }
  EXPECT_EQ(gen_rename("b", "d"), -1);
  // These are a, b and the folder d.
  EXPECT_EQ(fileCount(), 3);
}

TEST_F(FileCopy, AMoveFallsBackToCopying) {
  // The hold keeps a rename from replacing b, so the content is copied into it and a is removed.
  const ScopedHandle held = holdAgainstRemoval("b");
  EXPECT_EQ(gen_move_file("a", "b"), 0);
  EXPECT_EQ(dir.read("b"), content);
  EXPECT_FALSE(dir.exists("a"));
  EXPECT_EQ(gen_move_file("b", "c"), -1) << "the source is still there";
}

TEST_F(FileCopy, MovesTheFilesOfADirectory) {
  dir.write("from/x.o", "");
  dir.write("from/plain", "");
  dir.makeDir("from/sub.o");
  dir.makeDir("to");
  gen_move_files("from", "to", "o");
  EXPECT_TRUE(dir.exists("to/x.o"));
  EXPECT_FALSE(dir.exists("to/plain"));
  gen_move_files("from", "to", "*");
  EXPECT_TRUE(dir.exists("to/plain"));
  // The folder matches both patterns by name, but only files are moved.
  EXPECT_TRUE(dir.exists("from/sub.o"));
}

TEST_F(FileCopy, ComparesContents) {
  MessageCapture messages;
  EXPECT_EQ(gen_files_differ("a", "b"), 1);
  EXPECT_EQ(gen_files_differ("a", dir.write("b", content).c_str()), 0);
  // Only the last of 20,004 bytes differs, so the comparison must run to the end.
  EXPECT_EQ(gen_files_differ("a", dir.write("b", content.substr(0, content.size() - 1) + "y").c_str()), 1);
  EXPECT_EQ(gen_files_differ(dir.write("a", "").c_str(), dir.write("b", "").c_str()), 0);
  EXPECT_EQ(gen_files_differ("a", "missing"), -1);
  EXPECT_THAT(messages.texts, testing::ElementsAre("Could not open file: missing"));
}

}  // namespace
