/*
 * Passes file calls on to the C run time after checking for null arguments, which fail with
 * EINVAL. The calls that open a file go through openPatiently, which repeats them after an
 * interruption; the others are made once.
 */
#include "system/streams/plain_file.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>

// The header spells these values out, so they are checked here against the run time's own.
static_assert(kOpenText == _O_TEXT && kOpenBinary == _O_BINARY);

namespace {

constexpr int kMaxInterruptions = 10;

// Makes up to eleven attempts, the first and ten repeats. `failure` is the value by which `open`
// tells that it failed: -1 or null.
template <typename Result, typename Open>
Result openPatiently(bool argumentsGiven, Result failure, Open open) {
  errno = EINVAL;
  if (!argumentsGiven) return failure;
  for (int interruptions = 0;; ++interruptions) {
    // An EINTR left from an earlier call must not cause a repeat.
    errno = 0;
    const Result result = open();
    if (result != failure || errno != EINTR || interruptions == kMaxInterruptions) return result;
  }
}

}  // namespace

int failWithErrno(int error) {
  errno = error;
  return -1;
}

int V_plain_creat(const char* path, int mode) {
  return V_plain_open(path, _O_CREAT | _O_TRUNC | _O_RDWR, mode);
}

int V_plain_open(const char* path, int flags, int mode) {
  // _SH_DENYNO lets others open the file for reading and writing meanwhile.
  return openPatiently(path, -1, [=] { return _sopen(path, flags, _SH_DENYNO, mode); });
}

FILE* V_plain_fopen(const char* path, const char* mode) {
  FILE* stream = openPatiently<FILE*>(path && mode, nullptr, [=] { return std::fopen(path, mode); });
  // A failed open passes null, which gen_set_inherit ignores.
  gen_set_inherit(stream, /*inherit=*/false);
  return stream;
}

FILE* V_plain_freopen(const char* path, const char* mode, FILE* stream) {
  return openPatiently<FILE*>(path && mode && stream, nullptr,
                              [=] { return std::freopen(path, mode, stream); });
}

int V_plain_access(const char* path, int mode) { return path ? _access(path, mode) : failWithErrno(EINVAL); }

int V_plain_chdir(const char* path) { return path ? _chdir(path) : failWithErrno(EINVAL); }

int V_plain_wchdir(const wchar_t* path) { return path ? _wchdir(path) : failWithErrno(EINVAL); }

int V_plain_unlink(const char* path) { return path ? _unlink(path) : failWithErrno(EINVAL); }

int gen_create_directory(const char* path, int) { return path ? _mkdir(path) : failWithErrno(EINVAL); }

void gen_set_inherit(FILE* stream, bool inherit) {
  // _fileno is negative for a stream with no file behind it, which has no handle to change.
  if (!stream || _fileno(stream) < 0) return;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  // The mask limits the change to the inheritance flag.
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, inherit ? HANDLE_FLAG_INHERIT : 0);
}
