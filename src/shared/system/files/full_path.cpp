#include "system/files/full_path.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/memory.h"
#include "core/os.h"
#include "system/platform/environment.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"
#include "text/path_prefix.h"
#include "text/url.h"

namespace {

// What follows a leading component "~"; null for any other path.
const char* afterTilde(const char* path) { return *path == '~' ? afterComponentEnd(path + 1) : nullptr; }

char* canonicalCopy(const char* path) { return gen_path_canon(gen_strdup(path)); }

}  // namespace

const char* gen_home_dir() {
  static const char* home = nullptr;
  if (const std::optional<std::string> value = home ? std::nullopt : nameInVariable("HOME")) {
    home = newText(*value);
  }
  return home;
}

char* gen_expand_path(const char* path) {
  if (isNullOrEmpty(path) || gen_is_url(path)) return gen_strdup(path);
  const char* inHome = afterTilde(path);
  if (inHome && gen_home_dir()) return gen_path_canon(gen_path_join(gen_home_dir(), inHome));
  return gen_path_is_absolute(path) ? canonicalCopy(path) : gen_path_join(gen_getcwd(), path);
}

char* gen_path_resolve_tilde(const char* dir, const char* path) {
  if (isNullOrEmpty(path) || isNullOrEmpty(dir) || afterTilde(path)) return gen_expand_path(path);
  return gen_path_is_absolute(path) ? canonicalCopy(path) : gen_path_join(dir, path);
}

bool gen_path_is_root(const char* path, size_t length) {
  std::string_view text = viewOf(path, length);
  if (text.size() < 2) return false;
  if (hasDrive(path)) return text.size() <= 3;
  if (!gen_is_dirsep(text[0]) || !gen_is_dirsep(text[1])) return false;

  text.remove_prefix(2);
  if (endsInSeparator(text)) text.remove_suffix(1);
  // The second byte of a two-byte character may be that of a backslash.
  int separators = 0;
  for (size_t i = 0; i < text.size(); i += os_ansi_character_length(text.substr(i, 2))) {
    separators += gen_is_dirsep(text[i]);
  }
  return separators == 1 && !gen_is_dirsep(text.front()) && !endsInSeparator(text);
}

std::string directorySpelling(const char* path) {
  std::string spelling = path;
  const bool endsInSeparator = spelling.size() > 1 && ::endsInSeparator(spelling);
  if (gen_path_is_root(path, spelling.size())) {
    if (!endsInSeparator) spelling += '\\';
  } else if (endsInSeparator) {
    spelling.pop_back();
  }
  return spelling;
}

bool gen_path_within(const char* path, const char* dir) {
  if (!path || !dir) return false;
  if (gen_streq(path, dir)) return true;

  const GenPtr<char> inner(canonicalCopy(path));
  const GenPtr<char> outer(canonicalCopy(dir));
  if (!*outer) return !*inner;
  const size_t length = withoutTrailingSeparators(outer.get()).size();
  return *inner && gen_strnequal(inner.get(), outer.get(), length) && afterComponentEnd(inner.get() + length);
}
