#include "system/files/file_copy.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/keep_errors.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/os.h"
#include "system/files/directory.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/temp_name.h"
#include "system/files/viewpath.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/system_function.h"
#include "system/platform/system_path.h"
#include "system/platform/windows_version.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"
#include "text/compare.h"
#include "text/path.h"

namespace {

// Whether writing `to` would write the file that reading `from` reads, by whatever name or link.
bool isOntoItself(const char* from, const char* to) {
  const GenPtr<char> source(V_resolve(from, ViewpathUse::Read));
  const GenPtr<char> target = expandTopNode(to);
  if (!source || !target) return false;
  return gen_same_path(source.get(), target.get()) ||
         isSameSystemFile(os_ansi_to_wide(source.get()), os_ansi_to_wide(target.get()));
}

int failWithErrnoOr(int error) { return failWithErrno(errno != 0 ? errno : error); }

enum class IfUnwritable { Fail, Replace };

int copyContents(const char* from, const char* to, IfUnwritable ifUnwritable) {
  const ScopedDescriptor source(V_open(from, O_RDONLY | kOpenBinary));
  if (!source) return failWithErrnoOr(ENOENT);
  if (isOntoItself(from, to)) return 0;

  ScopedDescriptor target(V_creat(to, kEveryoneReadsAndWrites));
  if (!target && ifUnwritable == IfUnwritable::Replace) {
    gen_remove_file(to);
    target.reset(V_creat(to, kEveryoneReadsAndWrites));
  }
  if (!target) return failWithErrnoOr(EPERM);

  _setmode(target.get(), kOpenBinary);
  if (copyDescriptor(source.get(), target.get())) return 0;
  const KeepErrors keep;
  target.reset();
  gen_remove_file(to);
  return -1;
}

int copyWithMode(const char* from, const char* to, IfUnwritable ifUnwritable) {
  if (copyContents(from, to, ifUnwritable) != 0) return -1;
  gen_copy_mode(to, from);
  return 0;
}

bool bothExist(const char* a, const char* b) {
  const KeepErrors keep;
  return V_plain_access(a, kAccessExists) == 0 && V_plain_access(b, kAccessExists) == 0;
}

// The old target is only set aside until the new one is in place.
int renameOverExisting(const char* from, const char* to) {
  const GenPtr<char> aside(gen_tempname_near(to, "old"));
  if (!aside || std::rename(to, aside.get()) != 0) return -1;
  if (std::rename(from, to) == 0) {
    gen_remove_file(aside.get());
    return 0;
  }
  const KeepErrors keep;
  std::rename(aside.get(), to);
  return -1;
}

bool moveInTransaction(const char* from, const char* to) {
  using Create = HANDLE WINAPI(SECURITY_ATTRIBUTES*, GUID*, DWORD, DWORD, DWORD, DWORD, wchar_t*);
  using Commit = BOOL WINAPI(HANDLE);
  using Move = BOOL WINAPI(const char*, const char*, LPPROGRESS_ROUTINE, void*, DWORD, HANDLE);
  static const auto create = systemFunction<Create>("KtmW32", "CreateTransaction");
  static const auto commit = systemFunction<Commit>("KtmW32", "CommitTransaction");
  static const auto move = systemFunction<Move>("Kernel32", "MoveFileTransactedA");
  if (!create || !commit || !move) return false;

  const ScopedHandle transaction(create(nullptr, nullptr, 0, 0, 0, 0, nullptr));
  return transaction && move(from, to, nullptr, nullptr, MOVEFILE_REPLACE_EXISTING, transaction.get()) &&
         commit(transaction.get());
}

ScopedDescriptor openToCompare(const char* path, gen_stat_record* record) {
  ScopedDescriptor file(gen_vopen(path, O_RDONLY | kOpenBinary));
  if (gen_fstat(file.get(), record) == 0) return file;
  gen_error("Could not open file: %s", path);
  return {};
}

}  // namespace

int gen_copy_contents(const char* from, const char* to) { return copyContents(from, to, IfUnwritable::Fail); }

int gen_copy_file(const char* from, const char* to) { return copyWithMode(from, to, IfUnwritable::Fail); }

int gen_copy_file_replace(const char* from, const char* to) {
  return copyWithMode(from, to, IfUnwritable::Replace);
}

int gen_rename(const char* from, const char* to) {
  if (gen_path_type(to) != 0 || gen_path_type(from) != 0) return -1;
  if (std::rename(from, to) == 0) return 0;
  return bothExist(from, to) ? renameOverExisting(from, to) : -1;
}

int gen_rename_transacted(const char* from, const char* to) {
  if (from && to && gen_is_vista_or_later() && moveInTransaction(from, to)) return 0;
  return gen_rename(from, to);
}

int gen_move_file(const char* from, const char* to) {
  if (gen_rename(from, to) == 0) return 0;
  if (gen_copy_file(from, to) != 0) return -1;
  return isOntoItself(from, to) ? 0 : gen_remove_file(from);
}

int gen_move_files(const char* fromDir, const char* toDir, const char* extension) {
  gen_dir_iter iter;
  if (!gen_dir_open(&iter, fromDir)) return 0;
  gen_dir_set_file_filter(&iter, /*skipFiles=*/false, gen_streq(extension, "*") ? nullptr : extension);
  iter.skip_directories = true;
  while (gen_dir_next(&iter)) {
    const GenPtr<char> target(gen_path_join(toDir, iter.name));
    gen_move_file(iter.path.get(), target.get());
  }
  return 0;
}

int gen_files_differ(const char* a, const char* b) {
  gen_stat_record recordA;
  gen_stat_record recordB;
  const ScopedDescriptor fileA = openToCompare(a, &recordA);
  if (!fileA) return -1;
  const ScopedDescriptor fileB = openToCompare(b, &recordB);
  if (!fileB) return -1;
  if (recordA.size64 != recordB.size64) return 1;

  char blockA[kFileBlockBytes];
  char blockB[kFileBlockBytes];
  for (;;) {
    const int64_t count = readFully(fileA.get(), blockA, sizeof blockA);
    if (count == 0) return 0;
    if (count < 0 || readFully(fileB.get(), blockB, count) != count) return -1;
    if (std::memcmp(blockA, blockB, count) != 0) return 1;
  }
}
