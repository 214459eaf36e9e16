#include "system/files/directory_alias.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/scoped.h"
#include "system/files/full_path.h"
#include "system/files/viewpath_nodes.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_prefix.h"
#include "text/string_array.h"

namespace {

constexpr int kMaxElementsPerCall = 128;

struct Aliases {
  // Both own their texts and end in a null.
  std::vector<char*> primary{nullptr};
  std::vector<char*> secondary{nullptr};
  bool unresolved = false;  // some directory is held as written, and may be relative
  bool useViewpath = false;

  int count() const { return static_cast<int>(primary.size()) - 1; }

  int append() {
    primary.push_back(nullptr);
    secondary.push_back(nullptr);
    return count() - 1;
  }
};

Aliases& aliases() { return processWide<Aliases>(); }

struct ParseOptions {
  bool fullForms = false;
  bool canonicalise = false;
  bool reuseEntries = false;
};

// Returns the directory's index.
int store(const char* dir, const ParseOptions& options) {
  Aliases& list = aliases();
  char buffer[kNodeFormBytes];
  const char* form = nullptr;
  if (options.fullForms) {
    // The full form of "C:" would be the current directory of that drive.
    const bool isDrive = gen_is_drive_path(dir) && !dir[2];
    form = isDrive ? dir : V_node_form(dir, buffer);
  }
  if (!form) {
    form = dir;
    list.unresolved = true;
  }

  int index = options.reuseEntries
                  ? gen_strarray_find(list.primary.data(), list.count(), dir, /*caseSensitive=*/true)
                  : -1;
  if (index < 0) index = list.append();
  gen_strassign(&list.primary[index], form);
  gen_strassign(&list.secondary[index], gen_path_is_absolute(dir) && !gen_streq(dir, form) ? dir : nullptr);
  if (options.canonicalise) gen_path_canon(list.primary[index]);
  return index;
}

// Returns the index map.
std::vector<int> gen_alias_parse(std::string_view text, const ParseOptions& options) {
  std::vector<int> indices;
  int taken = 0;
  for (size_t start = 0; !text.empty() && start <= text.size();) {
    const size_t end = std::min(text.find_first_of(";,", start), text.size());
    const std::string dir(withoutTrailingSeparators(text.substr(start, end - start)));
    start = end + 1;
    if (taken == kMaxElementsPerCall) {
      indices.push_back(kAliasNotTaken);
    } else if (dir.empty()) {
      indices.push_back(kAliasEmpty);
    } else {
      indices.push_back(store(dir.c_str(), options));
      ++taken;
    }
  }
  return indices;
}

char* gen_alias_search(const char* path, int* index, const char* const* primary, const char* const* secondary,
                       int count) {
  for (int i = 0; i < count; ++i) {
    char* rest = gen_alias_match(primary[i], path);
    if (!rest && secondary) rest = gen_alias_match(secondary[i], path);
    if (!rest) continue;
    if (index) *index = i;
    return rest;
  }
  return nullptr;
}

}  // namespace

int gen_alias_set(const char* text, bool canonicalise) {
  gen_clear_alias_list();
  gen_alias_parse(viewOf(text), {.fullForms = true, .canonicalise = canonicalise});
  return aliases().count();
}

int gen_alias_add(const char* text, bool canonicalise, bool keep, int** indexMap, int* indexCount) {
  if (!keep) gen_clear_alias_list();
  const int before = aliases().count();
  const std::vector<int> indices =
      gen_alias_parse(viewOf(text), {.canonicalise = canonicalise, .reuseEntries = indexMap != nullptr});
  if (indexMap) {
    *indexMap = gen_alloc_array<int>(indices.size());
    std::ranges::copy(indices, *indexMap);
    if (indexCount) *indexCount = static_cast<int>(indices.size());
  }
  return aliases().count() - before;
}

void gen_alias_use_viewpath() { aliases().useViewpath = true; }

void gen_clear_alias_list() {
  Aliases& list = aliases();
  for (std::vector<char*>* texts : {&list.primary, &list.secondary}) {
    std::ranges::for_each(*texts, GenFree());
    texts->assign(1, nullptr);
  }
  list.unresolved = false;
}

int gen_alias_get(char*** primary, char*** secondary) {
  Aliases& list = aliases();
  if (primary) *primary = list.primary.data();
  if (secondary) *secondary = list.secondary.data();
  return list.count();
}

char* gen_alias_lookup(const char* path, int* index) {
  const Aliases& list = aliases();
  return gen_alias_lookup_in(path, index, list.primary.data(), list.secondary.data(), list.count(), -1);
}

char* gen_alias_lookup_in(const char* path, int* index, const char* const* primary,
                          const char* const* secondary, int count, int unresolved) {
  if (index) *index = -1;
  if (!path) return nullptr;
  if (aliases().useViewpath && V_is_active()) {
    if (index) *index = 0;
    return V_relative_path(path);
  }
  if (count <= 0) return nullptr;

  const bool asWritten = unresolved >= 0 ? unresolved != 0 : aliases().unresolved;
  const GenPtr<char> absolute(asWritten || gen_path_is_absolute(path) ? nullptr
                                                                      : gen_path_join(gen_getcwd(), path));
  return gen_alias_search(absolute ? absolute.get() : path, index, primary, secondary, count);
}

char* gen_alias_match(const char* dir, const char* path) {
  if (!dir || !path) return nullptr;
  const size_t length = withoutTrailingSeparators(dir).size();
  const auto beginsAlike = gen_is_drive_path(dir) ? gen_strnequal : gen_strneq;
  if (!beginsAlike(dir, path, length)) return nullptr;
  const char* rest = afterComponentEnd(path + length);
  return gen_strdup(rest && !*rest ? "." : rest);
}

bool gen_is_drive_path(const char* text) {
  const std::string_view path = viewOf(text);
  if (path.empty() || !isLetterAscii(path[0])) return false;
  const size_t backslash = path.find('\\');
  return backslash == std::string_view::npos ? path.substr(1) == ":" : path[backslash - 1] == ':';
}
