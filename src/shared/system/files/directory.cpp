#include "system/files/directory.h"

#include <string>
#include <utility>
#include <vector>

#include "system/files/file_type.h"
#include "system/files/viewpath.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/path.h"
#include "text/path_components.h"
#include "text/path_extension.h"
#include "text/string_array.h"

namespace {

bool isVcsDirectoryName(const char* name) { return gen_streq(name, "CVS") || gen_streq(name, ".svn"); }

bool passesFilters(const gen_dir_iter& iter) {
  if (!iter.is_directory) {
    return !iter.skip_files && (!iter.extension || gen_path_has_ext(iter.name, iter.extension.get()));
  }
  if (iter.skip_directories) return false;
  if (iter.skip_dots && (gen_streq(iter.name, ".") || gen_streq(iter.name, ".."))) return false;
  return !(iter.skip_vcs && isVcsDirectoryName(iter.name));
}

}  // namespace

bool gen_dir_open(gen_dir_iter* iter, const char* dir) {
  if (!iter) return false;
  gen_dir_iter opened;
  if (isDirectory(dir)) opened.directory.reset(gen_strdup(dir));
  opened.skip_dots = true;
  *iter = std::move(opened);
  return iter->directory != nullptr;
}

void gen_dir_set_file_filter(gen_dir_iter* iter, bool skipFiles, const char* extension) {
  iter->skip_files = skipFiles;
  iter->extension.reset(gen_strdup(extension));
}

void gen_dir_set_flags(gen_dir_iter* iter, bool skipDirectories, bool skipDots, bool skipVcs) {
  iter->skip_directories = skipDirectories;
  iter->skip_dots = skipDots;
  iter->skip_vcs = skipVcs;
}

const char* gen_dir_read(gen_dir_iter* iter) {
  if (!iter->directory) return nullptr;
  if (!iter->search) iter->search = DirectorySearch::begin(iter->directory.get());

  const DirectorySearch::Entry entry = iter->search->next();
  iter->name = entry.name;
  iter->is_directory = entry.isDirectory;
  // Resolving would take an entry named "~" for an absolute path.
  iter->path.reset(entry.name ? gen_path_join(iter->directory.get(), entry.name) : nullptr);
  return entry.name;
}

const char* gen_dir_next(gen_dir_iter* iter) {
  while (gen_dir_read(iter)) {
    if (passesFilters(*iter)) return iter->name;
  }
  return nullptr;
}

void gen_dir_close(gen_dir_iter* iter) { *iter = {}; }

int gen_dir_list(const char* dir, char*** names) {
  if (names) *names = nullptr;
  gen_dir_iter iter;
  if (!gen_dir_open(&iter, dir)) return 0;

  std::vector<std::string> found;
  while (gen_dir_read(&iter)) found.emplace_back(iter.name);
  if (names) *names = newTextArray(found);
  return static_cast<int>(found.size());
}

bool gen_dir_is_empty(const char* dir) {
  gen_dir_iter iter;
  return gen_dir_open(&iter, dir) && !gen_dir_next(&iter);
}

bool gen_is_vcs_name(const char* name) { return isVcsDirectoryName(name) || gen_streq(name, "mvc.log"); }

char* gen_find_file_recursive(const char* dir, const char* name, int accessMode, bool recurse) {
  gen_dir_iter iter;
  if (!gen_path_is_bare_name(name) || !gen_dir_open(&iter, dir)) return nullptr;

  GenPtr<char> candidate(gen_path_join(dir, name));
  if (V_access(candidate.get(), accessMode) == 0 && !isDirectory(candidate.get())) return candidate.release();
  if (!recurse) return nullptr;

  iter.skip_files = true;
  while (gen_dir_next(&iter)) {
    if (char* found = gen_find_file_recursive(iter.path.get(), name, accessMode, /*recurse=*/true)) {
      return found;
    }
  }
  return nullptr;
}
