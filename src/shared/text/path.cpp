/*
 * Normalizes and joins paths as pure text. Joining builds "dir, separator, name" and hands it to
 * gen_path_canon, which turns backslashes into '/', collapses the components behind the root in
 * place, and writes the current separator last. The collapsing helpers therefore see '/' only. The
 * separator is shared by the whole process, so changing it affects later results but not texts
 * already made.
 */
#include "text/path.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/memory.h"
#include "core/os.h"
#include "text/characters.h"
#include "text/concat.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path_components.h"
#include "text/tokens.h"

namespace {

char currentSeparator = '\\';

// The length of "//server/", "C:/" or "/", whose last '/' may be missing.
size_t rootLength(const char* path) {
  size_t length = 0;
  if (path[0] == '/' && path[1] == '/') {
    length = 2 + std::strcspn(path + 2, "/");
  } else if (hasDrive(path)) {
    length = 2;
  }
  return path[length] == '/' ? length + 1 : length;
}

// A quick test that saves the rewriting. An empty component, a ".." or a "." behind a '/' puts two
// marks side by side. Some harmless names such as "a/.b" pass too, and come out unchanged. The '.'
// of a leading "./" is taken off because that prefix is kept anyway.
bool mayCollapse(std::string_view path) {
  if (path.starts_with("./")) path.remove_prefix(1);
  const auto isMark = [](char c) { return c == '/' || c == '.'; };
  return std::ranges::adjacent_find(path, [&](char a, char b) { return isMark(a) && isMark(b); }) !=
         path.end();
}

// The components that are kept, written over the path that they come from. They never overtake its reader.
class ComponentStack {
 public:
  explicit ComponentStack(char* start) : _start(start), _end(start) {}

  bool empty() const { return _end == _start; }

  std::string_view top() const {
    const std::string_view all(_start, _end);
    // Without a '/', rfind gives npos, and adding 1 wraps to 0: the only component is the top.
    return all.substr(all.rfind('/') + 1);
  }

  void push(std::string_view component) {
    if (!empty()) *_end++ = '/';
    // Source and target may overlap in the same buffer.
    std::memmove(_end, component.data(), component.size());
    _end += component.size();
  }

  void pop() {
    _end -= top().size();
    // Also drops the '/' before the component: "a/b" becomes "a". The first component has none.
    if (!empty()) --_end;
  }

  void finish(bool trailingSeparator) {
    // An empty result gets no separator, so "a/../" becomes empty rather than the root "/".
    if (trailingSeparator && !empty()) *_end++ = '/';
    *_end = '\0';
  }

 private:
  char* _start;
  char* _end;
};

// A name is cancelled, a leading "." is replaced, and anything else gains a "..": "a/.." becomes
// empty, "./.." becomes ".." and "../.." stays.
void stepUp(ComponentStack& kept) {
  const bool cancelsName = !kept.empty() && kept.top() != "." && kept.top() != "..";
  if (cancelsName || kept.top() == ".") kept.pop();
  if (!cancelsName) kept.push("..");
}

void collapseComponents(char* relative) {
  std::string_view rest = relative;
  // Asked before the loop, which uses up the view and overwrites the text.
  const bool trailingSeparator = rest.ends_with('/');
  ComponentStack kept(relative);
  while (!rest.empty()) {
    const std::string_view component = takeField(rest, "/");
    if (component == "..") {
      stepUp(kept);
    } else if (component == "." ? kept.empty() : !component.empty()) {
      kept.push(component);
    }
  }
  kept.finish(trailingSeparator);
}

// Above a root there is nothing to step up to. Relies on collapsed input, where ".." components
// stand only at the front: behind "/", "a/../../b" was collapsed to "../b" and now becomes "b".
void dropLeadingParents(char* relative) {
  const char* rest = relative;
  while (std::strncmp(rest, "../", 3) == 0) rest += 3;
  if (std::strcmp(rest, "..") == 0) rest += 2;
  std::memmove(relative, rest, std::strlen(rest) + 1);
}

void collapseBehindRoot(char* path, size_t rootLength) {
  char* relative = path + rootLength;
  if (!mayCollapse(relative)) return;
  collapseComponents(relative);
  // "C:../a" keeps its "..", since without a '/' behind the colon it is relative to the drive's
  // current directory.
  if (rootLength > 0 && path[rootLength - 1] == '/') dropLeadingParents(relative);
}

}  // namespace

char pathSeparator() { return currentSeparator; }

char gen_set_path_separator(char separator) {
  if (gen_is_dirsep(separator)) currentSeparator = separator;
  return separator;
}

bool endsInSeparator(std::string_view path) {
  size_t last = 0;
  // Runs forward to find where the last character starts, as a trail byte cannot be recognized
  // from behind. That character must be the single last byte.
  for (size_t i = 0; i < path.size(); i += os_ansi_character_length(path.substr(i, 2))) last = i;
  return !path.empty() && last == path.size() - 1 && gen_is_dirsep(path.back());
}

std::string_view withoutTrailingSeparators(std::string_view dir) {
  size_t end = 0;
  for (size_t i = 0; i < dir.size();) {
    const size_t length = os_ansi_character_length(dir.substr(i, 2));
    i += length;
    // The end moves only behind characters that are no separators: "a/b//" gives "a/b", and "/"
    // gives the empty text.
    if (!gen_is_dirsep(dir[i - length])) end = i;
  }
  return dir.substr(0, end);
}

std::string_view separatorAfter(std::string_view dir) {
  // The view refers to the shared separator itself, so it must be used before that changes.
  return dir.empty() || endsInSeparator(dir) ? "" : std::string_view(&currentSeparator, 1);
}

bool gen_path_is_absolute(const char* path) {
  if (isNullOrEmpty(path)) return false;
  return gen_is_dirsep(path[0]) || path[1] == ':' || (path[0] == '~' && (!path[1] || gen_is_dirsep(path[1])));
}

bool gen_path_looks_absolute(const char* path) {
  return gen_path_is_absolute(path) || (path && *path == '~');
}

char* gen_path_canon(char* path) {
  if (!path) return nullptr;
  // The second byte of a two-byte character may be that of a backslash, and belongs to its name.
  for (char* c = path; *c; c += os_ansi_character_length(c)) {
    if (*c == '\\') *c = '/';
  }
  if (hasDrive(path)) path[0] = toUpperAscii(path[0]);
  // The result is never longer than the input, so it fits in place. With '\' as separator,
  // "c:\a\..\b" is "C:/a/../b" here, collapses to "C:/b" and ends as "C:\b".
  collapseBehindRoot(path, rootLength(path));
  std::replace(path, path + std::strlen(path), '/', currentSeparator);
  return path;
}

char* gen_path_collapse(char* path) {
  if (path) collapseBehindRoot(path, *path == '/' ? 1 : 0);
  return path;
}

char* gen_path_join(const char* dir, const char* name) {
  // The first character of the name is read only once gen_path_is_absolute has ruled out null.
  if (isNullOrEmpty(dir) || (gen_path_is_absolute(name) && *name != '~')) return gen_strdup(name);
  char* path =
      gen_path_canon(isNullOrEmpty(name) ? newText(dir) : concatenate({dir, separatorAfter(dir), name}));
  // Joining "a" and ".." cancels everything, and the empty result is replaced by ".".
  return *path ? path : gen_strdup_replace(path, ".");
}

char* gen_path_resolve(const char* dir, const char* name) {
  if (isNullOrEmpty(name)) return gen_strdup(dir);
  return gen_path_is_absolute(name) ? gen_strdup(name) : gen_path_join(dir, name);
}

char* gen_path_join_free(char* dir, const char* name) {
  // Holds `dir` until the new text has been made from it.
  const GenPtr<char> release(dir);
  return gen_path_join(dir, name);
}

char* gen_path_resolve_free(char* dir, const char* name) {
  const GenPtr<char> release(dir);
  return gen_path_resolve(dir, name);
}

char* gen_path_resolve3(const char* a, const char* b, const char* c) {
  // The inner result is a temporary that nothing else refers to, hence the form that releases its
  // first argument.
  return gen_path_resolve_free(gen_path_resolve(a, b), c);
}

char* gen_path_join3(const char* a, const char* b, const char* c) {
  return gen_path_join_free(gen_path_resolve(a, b), c);
}

char* gen_path_join4(const char* a, const char* b, const char* c, const char* d) {
  return gen_path_join_free(gen_path_resolve3(a, b, c), d);
}
