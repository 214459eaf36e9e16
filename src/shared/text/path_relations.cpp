#include "text/path_relations.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "core/os.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/path.h"
#include "text/path_components.h"

namespace {

// The canonical form with a separator in front, so that every component follows one.
std::string anchored(std::string path) {
  const auto canonicalize = [&] { path.resize(std::strlen(gen_path_canon(path.data()))); };
  canonicalize();
  if (!path.starts_with(pathSeparator())) {
    path.insert(path.begin(), pathSeparator());
    canonicalize();
  }
  return path;
}

const char* skipDotSteps(const char* anchoredPath) {
  for (;;) {
    const size_t dots = std::strspn(anchoredPath + 1, ".");
    if (dots < 1 || dots > 2 || !gen_is_dirsep(anchoredPath[1 + dots])) return anchoredPath;
    anchoredPath += 1 + dots;
  }
}

bool endsComponent(char c) { return c == '\0' || gen_is_dirsep(c); }

bool isNetworkPath(const char* path) { return gen_is_dirsep(path[0]) && gen_is_dirsep(path[1]); }

// The offset of the separator or NUL behind the last leading component that both have, or -1. The second
// byte of a two-byte character, which may be that of a backslash, is compared with its first.
ptrdiff_t endOfSharedComponents(const char* a, const char* b) {
  ptrdiff_t end = -1;
  for (ptrdiff_t i = 0;;) {
    if (endsComponent(a[i]) && endsComponent(b[i])) {
      end = i;
      if (!a[i] || !b[i]) return end;
      ++i;
      continue;
    }
    const size_t length = os_ansi_character_length(a + i);
    if (toLowerAscii(a[i]) != toLowerAscii(b[i]) || (length == 2 && a[i + 1] != b[i + 1])) return end;
    i += static_cast<ptrdiff_t>(length);
  }
}

}  // namespace

bool gen_path_equal(const char* a, const char* b) { return a && gen_strequal(a, b); }

bool gen_filename_equal(const char* a, const char* b) { return gen_strequal(a, b); }

bool gen_path_is_under(const char* dir, const char* path) {
  if (!dir || !gen_strcaseprefix(path, dir)) return false;
  const size_t length = std::strlen(dir);
  return gen_is_dirsep(path[length]) || endsInSeparator({dir, length});
}

bool gen_path_is_child(const char* dir, const char* path) {
  return gen_path_is_under(dir, path) && gen_path_is_leaf(skipSeparators(path + std::strlen(dir)));
}

bool gen_path_has_tail(const char* path, const char* tail, bool caseSensitive) {
  if (!path || !tail) return false;
  const std::string whole = anchored(path);
  const std::string anchoredTail = anchored(tail);
  const char* wanted = skipDotSteps(anchoredTail.c_str());
  const size_t length = std::strlen(wanted);
  if (length > whole.size()) return false;
  const char* found = whole.c_str() + whole.size() - length;
  return caseSensitive ? gen_streq(found, wanted) : gen_strequal(found, wanted);
}

char* relativePath(const char* base, const char* target, int atMostUp) {
  if (!gen_path_is_absolute(base) || !gen_path_is_absolute(target)) return nullptr;

  // No ".." leads away from a server, so the two separators before its name are not enough to share.
  const ptrdiff_t shared = endOfSharedComponents(base, target);
  if (shared < (isNetworkPath(base) || isNetworkPath(target) ? 2 : 0)) return nullptr;

  const char* baseRest = base[shared] ? base + shared + 1 : "";
  const char* targetRest = skipSeparators(target + shared);
  if (!*baseRest) return newText(*targetRest ? targetRest : ".");

  const int steps = gen_path_component_count(baseRest);
  if (steps > atMostUp || gen_path_is_absolute(baseRest)) return nullptr;
  std::string up = "..";
  for (int step = 1; step < steps; ++step) up += "/..";
  return gen_path_join(up.c_str(), targetRest);
}
