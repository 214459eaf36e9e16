// A process-wide list of directories, each with up to two spellings, that shortens a path to its part
// below the first one that contains it. A `char*` result is a new text, or null when none contains the path.
#pragma once

// What an index map holds for an element that gave no entry.
constexpr int kAliasNotTaken = -1;
constexpr int kAliasEmpty = -2;

// Replaces the list by the full forms of the directories in `text`, which ';' or ',' separates. One call
// takes at most 128. Returns the length of the list.
int gen_alias_set(const char* text, bool canonicalise);

// Adds the directories as written, to an emptied list unless `keep`, and returns how many are new. With
// `indexMap`, a directory that is listed already keeps its entry, and the caller receives a new array with
// the index of each element.
int gen_alias_add(const char* text, bool canonicalise, bool keep, int** indexMap, int* indexCount);

// From now on, and while viewpathing is active, paths are shortened against the top node instead.
void gen_alias_use_viewpath();

void gen_clear_alias_list();

// Gives the two spellings in parallel arrays, which stay the library's, and returns their length.
// A directory with one spelling has null as its second.
int gen_alias_get(char*** primary, char*** secondary);

// `index` receives the entry that matched, or -1. A relative path is made absolute first, unless the list
// holds directories as written; an `unresolved` of 0 or 1 overrules what is known about that.
char* gen_alias_lookup(const char* path, int* index);
char* gen_alias_lookup_in(const char* path, int* index, const char* const* primary,
                          const char* const* secondary, int count, int unresolved);

// The part of `path` below `dir`, "." for the directory itself. Case counts unless `dir` is a drive path.
char* gen_alias_match(const char* dir, const char* path);

// True for "C:" and for what begins like "C:\"; not for "C:/".
bool gen_is_drive_path(const char* text);
