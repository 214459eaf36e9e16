// Listing directories. Entries come in the system's order; one whose name has no exact form in the code page
// is left out, after an error that names it.
#pragma once

#include <memory>

#include "core/memory.h"
#include "system/files/directory_search.h"

// Releases what it holds when it goes, so gen_dir_close is only needed to do that sooner.
struct gen_dir_iter {
  GenPtr<char> directory;

  // The current entry.
  const char* name = nullptr;
  GenPtr<char> path;
  bool is_directory = false;

  // The filters of gen_dir_next.
  bool skip_files = false;
  bool skip_directories = false;
  bool skip_dots = false;  // "." and ".."
  bool skip_vcs = false;   // the directories "CVS" and ".svn"
  GenPtr<char> extension;  // which a file must have, when given

  std::unique_ptr<DirectorySearch> search;  // begun by the first read
};

// Starts with only skip_dots set. False when `dir` is not a directory.
bool gen_dir_open(gen_dir_iter* iter, const char* dir);
void gen_dir_set_file_filter(gen_dir_iter* iter, bool skipFiles, const char* extension);
void gen_dir_set_flags(gen_dir_iter* iter, bool skipDirectories, bool skipDots, bool skipVcs);

// The name of the next entry, and of the next one that passes the filters; null at the end.
const char* gen_dir_read(gen_dir_iter* iter);
const char* gen_dir_next(gen_dir_iter* iter);

void gen_dir_close(gen_dir_iter* iter);

// Counts the entries, "." and ".." among them. `names`, when given, receives a new null-terminated array of
// new texts, or null when `dir` is not a directory.
int gen_dir_list(const char* dir, char*** names);

// False for what is not a directory.
bool gen_dir_is_empty(const char* dir);

// Whether a version-control system owns files of this name.
bool gen_is_vcs_name(const char* name);

// A new text: the first file of that bare name that grants `accessMode`, searching depth first; or null.
char* gen_find_file_recursive(const char* dir, const char* name, int accessMode, bool recurse);
