#include "system/files/viewpath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "core/exit.h"
#include "core/keep_errors.h"
#include "core/os.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/viewpath_nodes.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"
#include "text/path_relations.h"
#include "text/search.h"

namespace {

constexpr int kEveryoneWrites = 0222;
constexpr int kMaxStepsAboveSourceRoot = 3;

bool failedAsMissing() { return errno == ENOENT || errno == ENOTDIR; }

bool existsInPlace(const char* path) { return V_plain_access(path, kAccessExists) == 0; }

// A file that cannot even be asked about hides those below it, like one that exists.
bool isLocated(const char* candidate) {
  if (!existsInPlace(candidate) && failedAsMissing()) return false;
  viewpathDebug("Located file: %s", candidate);
  return true;
}

// The first of the path's places in the lower nodes that `accept` takes, or null.
template <typename Accept>
GenPtr<char> findBelow(const char* path, Accept accept) {
  const GenPtr<char> relative(V_is_active() ? V_relative_path(path) : nullptr);
  if (!relative) return nullptr;
  for (const std::string& node : viewpathNodes().subspan(1)) {
    GenPtr<char> candidate(gen_path_join(node.c_str(), relative.get()));
    if (accept(candidate.get())) return candidate;
  }
  return nullptr;
}

GenPtr<char> V_resolve_pairs(const char* path) {
  GenPtr<char> absolute = againstRecordedCwd(path);
  for (auto pair = viewpathNodes(); pair.size() >= 2; pair = pair.subspan(2)) {
    const GenPtr<char> relative(relativePath(pair[0].c_str(), absolute.get(), kMaxStepsAboveSourceRoot));
    if (!relative) continue;
    GenPtr<char> candidate(gen_path_join(pair[1].c_str(), relative.get()));
    if (isLocated(candidate.get())) return candidate;
  }
  return absolute;
}

// Makes a directory, and any on the way to it, in the top node.
bool mirrorDirectory(const char* dir) {
  const GenPtr<char> parent(gen_path_dirname(dir));
  return gen_mkdir_p_bool(parent.get(), kAllPermissions) && V_mkdir_like(dir) == 0;
}

// True when the directory of `path` lay only below and now exists in the top node too.
bool mirrorParent(const char* path) {
  const GenPtr<char> parent(gen_path_dirname(path));
  return parent && !existsInPlace(parent.get()) && gen_path_exists(parent.get()) &&
         mirrorDirectory(parent.get());
}

bool copyIntoTopNode(int source, const char* path) {
  gen_stat_record record;
  gen_fstat(source, &record);
  const int mode = static_cast<int>(record.mode & kAllPermissions) | kEveryoneWrites;
  ScopedDescriptor target(V_plain_open(path, O_WRONLY | O_CREAT | kOpenBinary, mode));
  if (!target) return false;

  if (copyDescriptor(source, target.get())) {
    viewpathDebug("Copied file to %s", path);
    return true;
  }
  const KeepErrors keep;
  if (viewpathIsVerbose()) gen_perror("Unable to copy file to %s", path);
  target.reset();
  V_plain_unlink(path);
  return false;
}

// Only the system knows where a path like "\dir" or "D:" has led.
void recordCurrentFolder() {
  const GenPtr<char> cwd(gen_fullpath("."));
  V_record_cwd(cwd.get());
}

ViewpathUse useOfOverwriting() { return viewpathIsSlow() ? ViewpathUse::Change : ViewpathUse::Create; }

ViewpathUse useOfFlags(int flags) {
  if (flags & (O_RDWR | O_APPEND)) return ViewpathUse::Change;
  return flags & O_WRONLY ? useOfOverwriting() : ViewpathUse::Read;
}

ViewpathUse useOfMode(std::string_view mode) {
  if (mode.find_first_not_of("bcnrtw") != std::string_view::npos) return ViewpathUse::Change;
  return holdsAnyOf(mode, "w") ? useOfOverwriting() : ViewpathUse::Read;
}

// Whether an open has to fail because the copy-up did: it could hide the lower file behind an empty one.
bool isStuckBelow(const char* resolved, ViewpathUse use) {
  if (!resolved || use != ViewpathUse::Change || !V_is_active() || viewpathHasPairs()) return false;
  const KeepErrors keep;
  return !existsInPlace(resolved) && findBelow(resolved, isLocated);
}

int statInAnyNode(const char* path, gen_stat_record* record, int (*stat)(const char*, gen_stat_record*)) {
  const GenPtr<char> top = expandTopNode(path);
  // A file that is too large still hides those below it.
  int result = -1;
  const auto answers = [&](const char* candidate) {
    errno = 0;
    result = stat(candidate, record);
    return result == 0 || errno == ERANGE;
  };
  if (!answers(top.get())) findBelow(top.get(), answers);
  return result;
}

}  // namespace

char* V_resolve(const char* path, ViewpathUse use) {
  GenPtr<char> top = expandTopNode(path);
  if (!top || !V_is_active()) return top.release();
  if (viewpathHasPairs()) return V_resolve_pairs(top.get()).release();
  if (use == ViewpathUse::Create || existsInPlace(top.get())) return top.release();

  if (use == ViewpathUse::Change) {
    V_copy_up(top.get());
    return top.release();
  }
  GenPtr<char> lower = findBelow(top.get(), isLocated);
  return lower ? lower.release() : top.release();
}

int V_copy_up(const char* path) {
  const GenPtr<char> top = expandTopNode(path);
  if (existsInPlace(top.get())) return 0;
  mirrorParent(top.get());
  const ScopedDescriptor source(V_open(top.get(), O_RDONLY | kOpenBinary));
  return source && copyIntoTopNode(source.get(), top.get()) ? 0 : -1;
}

int V_mkdir_like(const char* dir) {
  const GenPtr<char> top = expandTopNode(dir);
  gen_stat_record record;
  const bool known = V_plain_stat(top.get(), &record) == 0;
  return gen_mkdir(top.get(), known ? static_cast<int>(record.mode & kAllPermissions) : kAllPermissions);
}

int V_access(const char* path, int mode) {
  if (mode & kAccessExecute) mode = (mode & ~kAccessExecute) | kAccessRead;
  const GenPtr<char> top = expandTopNode(path);
  int result = -1;
  const auto answers = [&](const char* candidate) {
    result = V_plain_access(candidate, mode);
    return result == 0 || !failedAsMissing();
  };
  if (answers(top.get())) return result;

  if (mode & kAccessWrite) mode = kAccessExists;
  findBelow(top.get(), answers);
  return result;
}

int V_access_nowrite(const char* path, int mode) { return V_access(path, mode & ~kAccessWrite); }

int V_open(const char* path, int flags, int mode) {
  const ViewpathUse use = useOfFlags(flags);
  const GenPtr<char> resolved(V_resolve(path, use));
  return isStuckBelow(resolved.get(), use) ? -1 : V_plain_open(resolved.get(), flags, mode);
}

FILE* V_fopen(const char* path, const char* mode) {
  const ViewpathUse use = useOfMode(viewOf(mode));
  const GenPtr<char> resolved(V_resolve(path, use));
  return isStuckBelow(resolved.get(), use) ? nullptr : V_plain_fopen(resolved.get(), mode);
}

FILE* V_freopen(const char* path, const char* mode, FILE* stream) {
  const ViewpathUse use = useOfMode(viewOf(mode));
  const GenPtr<char> resolved(V_resolve(path, use));
  if (!isStuckBelow(resolved.get(), use)) return V_plain_freopen(resolved.get(), mode, stream);
  const ScopedStream closedAsByFreopen(stream);
  return nullptr;
}

int V_creat(const char* path, int mode) {
  const GenPtr<char> top = expandTopNode(path);
  if (V_is_active()) mirrorParent(top.get());
  return V_plain_creat(top.get(), mode & kOwnerReadsAndWrites);
}

int V_stat(const char* path, gen_stat_record* record) { return statInAnyNode(path, record, V_plain_stat); }

int V_stat_lower(const char* path, gen_stat_record* record) { return statInAnyNode(path, record, gen_stat); }

int V_unlink(const char* path) {
  const GenPtr<char> top = expandTopNode(path);
  if (V_plain_unlink(top.get()) == 0) return 0;
  const int error = errno;
  const bool liesBelow = !existsInPlace(top.get()) && findBelow(top.get(), existsInPlace);
  return failWithErrno(liesBelow ? EPERM : error);
}

int V_chdir(const char* path) {
  if (!path) return -1;
  gen_reset_cwd();
  if (!V_is_active()) return V_plain_chdir(path);
  if (!*path) return -1;

  const GenPtr<char> top = expandTopNode(path);
  if (V_plain_chdir(top.get()) != 0) {
    const std::string dir = directorySpelling(top.get());
    gen_stat_record record;
    if (V_stat_lower(dir.c_str(), &record) != 0) return failWithErrno(ENOENT);
    if (!S_ISDIR(record.mode)) return failWithErrno(ENOTDIR);
    if (!mirrorDirectory(dir.c_str())) return failWithErrno(EPERM);
    if (V_plain_chdir(top.get()) != 0) return -1;
  }
  recordCurrentFolder();
  return 0;
}

int V_chdir_system(const std::wstring& dir) {
  // A name that the code page holds exactly is the folder's own, and may lie only below.
  if (const std::optional<std::string> name = os_exact_ansi(dir); name && !name->empty()) {
    return V_chdir(name->c_str());
  }
  gen_reset_cwd();
  if (dir.empty() || V_plain_wchdir(dir.c_str()) != 0) return -1;
  if (V_is_active()) recordCurrentFolder();
  return 0;
}

bool gen_path_exists(const char* path) {
  const KeepErrors keep;
  return V_access(path, kAccessExists) == 0;
}

FILE* gen_open_or_die(const char* path, const char* label, const char* mode) {
  const std::string_view letters = viewOf(mode);
  if (isDirectory(path)) {
    errno = EISDIR;
  } else if (FILE* stream = gen_vfopen(path, mode)) {
    if (holdsAnyOf(letters, "a")) gen_fseek(stream, 0, SEEK_END);
    return stream;
  }
  const char* direction = letters.find_first_of("wa") < letters.find('r') ? "output" : "input";
  if (label) gen_perror_exit(kFailureExitCode, "Unable to open %s '%s' for %s", label, path, direction);
  gen_perror_exit(kFailureExitCode, "Unable to open %s for %s", path, direction);
}
