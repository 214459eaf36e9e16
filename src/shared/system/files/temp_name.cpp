#include "system/files/temp_name.h"

#include <fcntl.h>
#include <io.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/format.h"
#include "core/memory.h"
#include "system/files/file_mode.h"
#include "system/files/viewpath.h"
#include "system/platform/environment.h"
#include "system/platform/process.h"
#include "system/streams/scoped_handles.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"

const char* (*gen_tempdir_hook)(const char* hint) = gen_tempdir;

namespace {

constexpr uint32_t kMaxCounter = 0xfffff;
constexpr size_t kProcessIdDigits = 7;

char* tempDir = nullptr;
uint32_t counter = 0;

// A variable that the code page cannot hold exactly counts as not set.
std::string findTempDir(const char* hint) {
  for (const char* variable : {"TMP", "TEMP"}) {
    const std::optional<std::string> dir = nameInVariable(variable);
    if (dir && V_access_nowrite(dir->c_str(), kAccessRead) == 0) return *dir;
  }
  for (const char* dir : {hint, "\\"}) {
    if (dir && V_access_nowrite(dir, kAccessRead) == 0) return dir;
  }
  return ".";
}

std::string inBase32(uint32_t value) {
  char digits[kProcessIdDigits];
  return {digits, std::to_chars(digits, std::end(digits), value, 32).ptr};
}

// The stems to try, one after the other. Each ends in a '.'.
class Stems {
 public:
  // A builder's stem that the code page cannot hold exactly counts as not chosen.
  Stems() {
    if (const std::optional<std::string> chosen = nameInVariable("BUILDER_TEMPORARY_NAME")) {
      _lead.assign(chosen->c_str(), gen_path_basename(chosen->c_str()));
      _stem = *chosen;
      if (!_stem.ends_with('.')) _stem += '.';
    } else {
      const std::string id = inBase32(gen_getpid());
      _lead = "zv_" + std::string(kProcessIdDigits - id.size(), '0') + id;
      advance();
    }
  }

  // False once every value of the counter has been tried.
  bool advance() {
    if (_attempts == kMaxCounter) return false;
    ++_attempts;
    counter = counter % kMaxCounter + 1;
    _stem = _lead + inBase32(counter) + '.';
    return true;
  }

  // The present stem's name; null when a file has it.
  GenPtr<char> freeName(const char* dir, const char* suffix) const {
    std::string_view extension = viewOf(suffix);
    if (extension.starts_with('.')) extension.remove_prefix(1);
    GenPtr<char> name(gen_path_join(dir, (_stem + std::string(extension)).c_str()));
    return gen_path_exists(name.get()) ? nullptr : std::move(name);
  }

 private:
  std::string _lead;
  std::string _stem;
  uint32_t _attempts = 0;
};

bool store(const char* name, std::span<char> out) {
  if (std::strlen(name) >= out.size()) return false;
  std::strcpy(out.data(), name);
  return true;
}

char* deliver(GenPtr<char> name, std::span<char> out) {
  if (out.empty()) return name.release();
  return store(name.get(), out) ? out.data() : nullptr;
}

}  // namespace

const char* gen_tempdir(const char* hint) {
  if (tempDir && !hint) return tempDir;
  const std::string dir = findTempDir(hint);
  if (!gen_streq(dir.c_str(), tempDir)) gen_strassign(&tempDir, dir.c_str());
  return tempDir;
}

char* gen_make_tempname(const char* dir, std::span<char> out, const char* suffix, std::span<char> out2,
                        const char* suffix2, std::span<char> out3, const char* suffix3) {
  Stems stems;
  GenPtr<char> first;
  do {
    if (!first) first = stems.freeName(dir, suffix);
    const GenPtr<char> second = out2.empty() ? nullptr : stems.freeName(dir, suffix2);
    const GenPtr<char> third = out3.empty() ? nullptr : stems.freeName(dir, suffix3);
    if (!first || (!second && !out2.empty()) || (!third && !out3.empty())) continue;

    const bool fit = (!second || store(second.get(), out2)) && (!third || store(third.get(), out3));
    return fit ? deliver(std::move(first), out) : nullptr;
  } while (stems.advance());
  return nullptr;
}

char* gen_tempname(const char* hint, std::span<char> out, const char* suffix, std::span<char> out2,
                   const char* suffix2, std::span<char> out3, const char* suffix3) {
  return gen_make_tempname(gen_tempdir_hook(hint), out, suffix, out2, suffix2, out3, suffix3);
}

char* gen_tempname_simple(const char* hint, std::span<char> out, const char* suffix) {
  return gen_tempname(hint, out, suffix, {}, nullptr, {}, nullptr);
}

char* gen_tempname_pair(const char* hint, std::span<char> out, const char* suffix, const char* otherDir,
                        const char* otherSuffix) {
  const char* dir = gen_tempdir_hook(hint);
  Stems stems;
  do {
    GenPtr<char> name = stems.freeName(dir, suffix);
    if (name && stems.freeName(otherDir ? otherDir : dir, otherSuffix)) return deliver(std::move(name), out);
  } while (stems.advance());
  return nullptr;
}

char* gen_tempname_near(const char* path, const char* suffix) {
  if (!path) return gen_tempname_simple(nullptr, {}, suffix);
  const GenPtr<char> dir(gen_path_dirname(path));
  return gen_make_tempname(dir.get(), {}, suffix, {}, nullptr, {}, nullptr);
}

char* gen_tempname_short(const char* hint) {
  constexpr std::string_view kCountingOrder = "abcdefghijklmnopqrstuvwxyz0123456789";
  const char* dir = gen_tempdir_hook(hint);
  for (const char slow : kCountingOrder) {
    for (const char fast : kCountingOrder) {
      const GenPtr<char> name(gen_strprintf("zv%04X%c%c", gen_getpid() & 0xffff, slow, fast));
      GenPtr<char> path(gen_path_join(dir, name.get()));
      if (!gen_path_exists(path.get())) return path.release();
    }
  }
  return nullptr;
}

char* gen_make_tempdir(const char* hint, int mode) {
  GenPtr<char> dir(gen_tempname_short(hint));
  return gen_create_directory(dir.get(), mode) == 0 ? dir.release() : nullptr;
}

int gen_mkstemp(char* pattern) {
  constexpr int kAttempts = 3;
  if (!pattern) return -1;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = pattern;
    if (!_mktemp(name.data())) return -1;
    const int descriptor = gen_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, kOwnerReadsAndWrites);
    if (descriptor < 0) continue;
    std::strcpy(pattern, name.c_str());
    return descriptor;
  }
  return -1;
}

FILE* gen_mkstemp_stream(char* pattern, const char* mode) {
  ScopedDescriptor file(mode ? gen_mkstemp(pattern) : -1);
  FILE* stream = file ? _fdopen(file.get(), mode) : nullptr;
  if (stream) file.release();
  gen_set_inherit(stream, /*inherit=*/false);
  return stream;
}
