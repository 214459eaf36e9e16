/*
 * Splits paths by scanning forward, one ANSI character at a time, for separators and colons.
 * gen_path_basename and gen_path_leaf return pointers into the path, and other functions build on
 * these: a result equal to the path itself means that nothing stood before the name. They differ
 * in the colon, which ends a component for the leaf anywhere but for the base name only in a
 * leading drive.
 */
#include "text/path_components.h"

#include <algorithm>
#include <cstring>

#include "core/os.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"

namespace {

constexpr char kSeparators[] = "/\\";
constexpr char kSeparatorsAndColon[] = "/\\:";

// The second byte of a two-byte character may be that of a backslash, and is never a separator.
const char* behindLastOf(const char* path, const char* characters) {
  const char* behind = path;
  // Stopping at the terminating zero matters for strchr too, which would find that zero in any
  // set.
  for (const char* c = path; c && *c; c += os_ansi_character_length(c)) {
    if (std::strchr(characters, *c)) behind = c + 1;
  }
  return behind;
}

// Null when the component runs to the end of the path.
const char* endOfComponent(const char* component) {
  for (const char* c = component; *c; c += os_ansi_character_length(c)) {
    // A colon belongs to the component that it ends, a separator does not.
    if (*c == ':') return c + 1;
    if (gen_is_dirsep(*c)) return c;
  }
  return nullptr;
}

}  // namespace

bool hasDrive(const char* path) { return path && isLetterAscii(path[0]) && path[1] == ':'; }

const char* skipSeparators(const char* path) {
  return path ? path + std::strspn(path, kSeparators) : nullptr;
}

char* gen_path_dirname(const char* path) {
  const char* leaf = gen_path_leaf(path);
  // Covers a null path as well, since its leaf is null too.
  if (leaf == path) return nullptr;
  const char* separator = leaf - 1;
  // "/a" gives "/", "C:a" gives "C:" and "C:/a" gives "C:/", while "a/b" gives "a". Testing for
  // the start of the path first keeps separator[-1] from reading before it.
  const bool endsRoot = separator == path || separator[0] == ':' || separator[-1] == ':';
  return newText({path, endsRoot ? leaf : separator});
}

const char* gen_path_basename(const char* path) {
  // "C:a" gives "a", but "ab:c" stays whole, where the leaf would be "c".
  return behindLastOf(hasDrive(path) ? path + 2 : path, kSeparators);
}

const char* gen_path_leaf(const char* path) { return behindLastOf(path, kSeparatorsAndColon); }

bool gen_path_is_bare_name(const char* path) {
  return !isNullOrEmpty(path) && gen_path_basename(path) == path;
}

bool gen_path_is_leaf(const char* path) { return !isNullOrEmpty(path) && gen_path_leaf(path) == path; }

bool gen_path_basename_is(const char* path, const char* name) {
  return !isNullOrEmpty(name) && gen_streq(gen_path_basename(path), name);
}

char* gen_path_first_component(const char* path) {
  if (!path) return nullptr;
  const char* start = skipSeparators(path);
  const char* end = endOfComponent(start);
  return end ? newText({start, end}) : newText(start);
}

const char* gen_path_first_component_end(const char* path) {
  if (!path) return nullptr;
  const char* start = skipSeparators(path);
  if (const char* end = endOfComponent(start)) return end;
  // "/usr" gives its '/', and "usr" gives null.
  return start == path ? nullptr : start - 1;
}

int gen_path_component_count(const char* path) {
  const std::string_view text = viewOf(path);
  if (text.empty()) return 0;
  int separators = 0;
  for (const char* c = path; *c; c += os_ansi_character_length(c)) separators += gen_is_dirsep(*c);
  // A leading separator has no component before it: "/a/b" and "a/b" both count 2.
  const int count = gen_is_dirsep(text.front()) ? separators : separators + 1;
  // "a/b/" first counts 3 and loses one; "/" has a count of 1 and keeps it.
  return count >= 2 && endsInSeparator(text) ? count - 1 : count;
}
