/*
 * Runs the file functions against real files and compares their results, the errno they leave and
 * what is then on disk. Most tests run in the temporary directory of InTempDir, so a file written
 * through dir can be opened by a bare name such as "f"; the last one makes its own TempDir and
 * passes full paths. Handles and descriptors sit in scoped owners, since a file left open would
 * disturb the sharing and attribute checks. Later expectations in a test often rest on the state
 * that earlier calls left behind.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "held_file.h"
#include "support/in_temp_dir.h"
#include "support/open_handles.h"
#include "system/files/file_mode.h"
#include "system/files/file_size.h"
#include "system/files/file_stat.h"
#include "system/files/file_times.h"
#include "system/files/file_type.h"
#include "system/files/mapped_file.h"
#include "system/files/viewpath.h"
#include "system/streams/checked_io.h"

namespace {

using FileLayer = InTempDir;

TEST_F(FileLayer, ChildrenDoNotInheritStreams) {
  const ScopedStream stream(gen_vfopen("f", "w"));
  const intptr_t handle = _get_osfhandle(_fileno(stream.get()));
  EXPECT_FALSE(isInherited(handle));
  // The handle was fetched before this call, so the flag must change on that very handle and not
  // on a duplicate.
  gen_set_inherit(stream.get(), true);
  EXPECT_TRUE(isInherited(handle));
}

TEST_F(FileLayer, NullPathsAndModesFail) {
  gen_stat_record record;
  EXPECT_EQ(V_open(nullptr, O_RDWR), -1);
  EXPECT_EQ(V_creat(nullptr, 0666), -1);
  EXPECT_EQ(V_fopen("f", nullptr), nullptr);
  EXPECT_EQ(V_freopen(nullptr, "r", stdin), nullptr);
  EXPECT_EQ(V_access(nullptr, kAccessExists), -1);
  EXPECT_EQ(V_unlink(nullptr), -1);
  EXPECT_EQ(V_stat(nullptr, &record), -1);
  EXPECT_EQ(V_plain_fstat(-1, &record), -1);
}

TEST_F(FileLayer, AScopedHandleClosesAndKeepsTheLastError) {
  EXPECT_FALSE(holdExclusively("missing"));
  ScopedHandle held = holdExclusively(dir.write("f", ""));
  // A sharing mode of 0 keeps out this process too, so the second open fails and sets
  // ERROR_SHARING_VIOLATION.
  EXPECT_FALSE(holdExclusively("f"));
  held.reset();
  // Closing must not overwrite the error of the failed open, so that a caller can still read the
  // reason after its handles are gone.
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_TRUE(holdExclusively("f"));
}

TEST_F(FileLayer, OnlyThePlainStatRefusesAHugeFile) {
  const ScopedDescriptor file(gen_creat("huge", 0666));
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.get()));
  // Seeking beyond the end and setting the end there gives a length of 4 GiB + 7 without writing
  // the bytes.
  gen_lseek64(file.get(), 0x100000007, SEEK_SET);
  ASSERT_TRUE(SetEndOfFile(handle));

  gen_stat_record record;
  EXPECT_EQ(gen_stat("huge", &record), 0);
  // The 32-bit field keeps the low half of the size: 0x100000007 becomes 7.
  EXPECT_EQ(record.size, 7u);
  EXPECT_TRUE(S_ISREG(record.mode));
  EXPECT_EQ(gen_file_size("huge"), 0x100000007);
  EXPECT_EQ(V_stat("huge", &record), -1);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(gen_fstat(file.get(), &record), 0);
  EXPECT_EQ(V_plain_fstat(file.get(), &record), -1);

  EXPECT_EQ(gen_stat("missing", &record), -1);
  // A failed call must clear the 64-bit size, or the caller would read that of the file asked
  // about before.
  EXPECT_EQ(record.size64, 0);
  EXPECT_EQ(gen_file_size("missing"), -1);
}

TEST_F(FileLayer, MapsFromAnyOffsetAndWritesThrough) {
  // A view has to begin on the allocation granularity, usually 65536, so this offset needs one
  // that begins 100 bytes earlier.
  constexpr size_t kOffset = 65536 + 100;
  dir.write("f", std::string(kOffset, '.') + "abc\x1a");
  gen_map_record* record = nullptr;
  auto* bytes = static_cast<char*>(gen_map_file("f", 3, kOffset, false, false, &record));
  ASSERT_NE(bytes, nullptr);
  // The record describes the whole view: 100 bytes of lead plus the 3 requested.
  EXPECT_EQ(record->size, 103u);
  EXPECT_EQ(record->base, bytes - 100);
  bytes[1] = 'B';
  EXPECT_EQ(gen_unmap_file(record), 0);
  EXPECT_EQ(dir.read("f").substr(kOffset), "aBc\x1a");

  EXPECT_EQ(gen_map_file("missing", 1, 0, true, false, &record), nullptr);
  // The file has 65640 bytes and this asks for 131272, which a read-only mapping cannot add.
  EXPECT_EQ(gen_map_file("f", 2 * kOffset, 0, true, false, &record), nullptr);
  // Size plus offset would wrap round to 1 and look small, so the overflow itself has to be
  // refused.
  EXPECT_EQ(gen_map_file("f", UINT64_MAX, 2, false, false, &record), nullptr);
  EXPECT_EQ(gen_map_file_handle(INVALID_HANDLE_VALUE, 1, 0, false, false, &record), nullptr);
  EXPECT_EQ(gen_unmap_file(record), -1);
}

TEST_F(FileLayer, ACopyOnWriteViewNeverChangesTheFile) {
  dir.write("f", "abc");
  gen_map_record* record = nullptr;
  // Private pages can be written even when the file is opened as read-only, so the store below
  // must succeed both times.
  for (const bool readOnly : {false, true}) {
    auto* bytes = static_cast<char*>(gen_map_file("f", 3, 0, readOnly, true, &record));
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 'X';
    gen_unmap_file(record);
  }
  // Asking for more than the 3 bytes there are must fail and not lengthen the file, which the read
  // below confirms.
  EXPECT_EQ(gen_map_file("f", 100, 0, false, true, &record), nullptr);
  EXPECT_EQ(dir.read("f"), "abc");
}

TEST_F(FileLayer, TellsDirectoriesAndProgramsFromTheRest) {
  dir.write("d/tool.exe", "");
  // The directory now has two attribute bits, so only a test of the directory bit, not of the
  // whole value, keeps "folder" from passing for a program.
  SetFileAttributesA(dir.makeDir("folder.exe").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // The answer 0 covers plain files and missing ones alike; -1 is left for an empty or null path.
  const std::pair<const char*, int> types[] = {{"d", 1},          {"d/", 1},      {"C:", 1}, {"\\", 1},
                                               {"d/tool.exe", 0}, {"missing", 0}, {"", -1},  {nullptr, -1}};
  for (const auto& [path, type] : types) EXPECT_EQ(gen_path_type(path), type) << path;

  const std::pair<const char*, int> programs[] = {
      {"d/tool", 1}, {"d/tool.exe", 1}, {"d/tool.com", -1}, {"folder", 0}, {"", -1}};
  for (const auto& [path, result] : programs) EXPECT_EQ(gen_executable_exists(path), result) << path;
}

TEST_F(FileLayer, TheOwnersWriteBitIsTheReadOnlyAttribute) {
  dir.write("f", "");
  dir.write("g", "");
  // These calls return the mode from before the change, so 0666 here and 0444 next show that the
  // first one took effect.
  EXPECT_EQ(gen_chmod_del_write("f", 0), 0666);
  EXPECT_EQ(gen_chmod_add_exec("f"), 0444);
  EXPECT_EQ(gen_copy_mode("g", "f"), 0444);
  EXPECT_EQ(gen_copy_mode("g", "missing"), 0);
  EXPECT_TRUE(isReadOnly("g"));
  // The extra bits 0200 hold the owner's write bit, so a call that adds reading also lifts the
  // read-only attribute.
  EXPECT_EQ(gen_chmod_add_read("g", 0200), 0444);
  EXPECT_FALSE(isReadOnly("g"));
  EXPECT_EQ(gen_chmod_owner_write("f", 0), 0444);
  EXPECT_FALSE(isReadOnly("f"));

  int mode = 0;
  EXPECT_EQ(gen_get_mode("missing", &mode), 0);
  EXPECT_EQ(mode, 0664);
}

TEST_F(FileLayer, ComparesCopiesAndRenewsTimes) {
  constexpr int64_t kLongAgo = 1'000'000'000;
  ASSERT_EQ(gen_touch("old"), 0);
  ASSERT_EQ(gen_touch("new"), 0);
  EXPECT_EQ(gen_touch("no/f"), -1);
  // The two times differ by 50 seconds so that a swap would show: the checks below hold only if
  // the last one became the modification time.
  ASSERT_EQ(gen_set_file_times("old", kLongAgo + 50, kLongAgo, false), 0);
  EXPECT_EQ(gen_modified_after("old", kLongAgo - 1), 1);
  EXPECT_EQ(gen_modified_after("old", kLongAgo), 0);
  EXPECT_EQ(gen_is_newer("new", "old"), 1);
  // A missing file counts as older than one that exists.
  EXPECT_EQ(gen_is_newer("old", "missing"), 1);
  EXPECT_EQ(gen_is_newer("missing", "old"), -1);

  EXPECT_EQ(gen_copy_times("old", "new"), 0);
  EXPECT_EQ(gen_is_newer("new", "old"), 0);
  // The marker shows that a failed copy leaves the caller's errno alone.
  errno = EDOM;
  EXPECT_EQ(gen_copy_times("missing", "new"), -1);
  EXPECT_EQ(errno, EDOM);

  // Touching must work on a read-only file and leave it read-only, as the 0444 returned at the end
  // shows.
  gen_chmod_del_write("new", 0);
  EXPECT_EQ(gen_touch("new"), 0);
  EXPECT_EQ(gen_is_newer("new", "old"), 1);
  EXPECT_EQ(gen_chmod_add_write("new", 0), 0444);
}

TEST(FileSize, IsCutAndExtended) {
  const TempDir dir;
  const std::string path = dir.write("file", "abc\x1a");
  EXPECT_EQ(gen_truncate(path.c_str(), 6), 0);
  // Growing from 4 to 6 bytes appends two zeros; the explicit length keeps the literal from ending
  // at the first of them.
  EXPECT_EQ(dir.read("file"), std::string("abc\x1a\0\0", 6));
  EXPECT_EQ(gen_truncate(path.c_str(), 2), 0);
  EXPECT_EQ(gen_truncate(path.c_str(), -1), -1);
  EXPECT_EQ(gen_vfile_size(path.c_str()), 2);

  EXPECT_EQ(gen_truncate(dir.path("missing").c_str(), 0), -1);
  EXPECT_EQ(gen_vfile_size(dir.path("missing").c_str()), -1);
}

}  // namespace
