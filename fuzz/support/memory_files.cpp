#include "fuzz/support/memory_files.h"

#include <cerrno>
#include <cstdio>

#include "system/files/directory_search.h"
#include "system/files/file_stat.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/user.h"
#include "system/streams/plain_file.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path_components.h"

std::map<std::string, std::string_view> memoryFiles;
int memoryFileOpensLeft = 0;

namespace {

const std::string_view* contentOf(const char* path) {
  const auto found = memoryFiles.find(std::string(viewOf(gen_path_leaf(path))));
  if (found != memoryFiles.end()) return &found->second;
  errno = ENOENT;
  return nullptr;
}

class MemorySearch : public DirectorySearch {
 public:
  Entry next() override { return _next == memoryFiles.end() ? Entry{} : Entry{(_next++)->first.c_str()}; }

 private:
  decltype(memoryFiles)::const_iterator _next = memoryFiles.begin();
};

}  // namespace

FILE* V_plain_fopen(const char* path, const char*) {
  const std::string_view* content = contentOf(path);
  if (!content || memoryFileOpensLeft == 0) return nullptr;
  --memoryFileOpensLeft;
  return fmemopen(const_cast<char*>(content->data()), content->size(), "r");
}

int V_plain_access(const char* path, int) { return contentOf(path) ? 0 : -1; }

int gen_path_type(const char* path) { return gen_streq(path, ".") || gen_streq(path, "dir"); }

std::unique_ptr<DirectorySearch> DirectorySearch::begin(const char*) {
  return std::make_unique<MemorySearch>();
}

char* gen_fullpath(const char* path) { return gen_strdup(path); }
const char* gen_getcwd() { return "."; }
void gen_reset_cwd() {}

// The rest finds nothing and makes nothing.
int gen_path_type_in(const char*, const char*) { return 0; }
int gen_executable_exists(const char*) { return -1; }
const char* gen_appdata_dir() { return nullptr; }
int V_plain_stat(const char*, gen_stat_record*) { return -1; }
int gen_fstat(int, gen_stat_record*) { return -1; }
int V_plain_open(const char*, int, int) { return -1; }
int V_plain_unlink(const char*) { return -1; }
int gen_create_directory(const char*, int) { return -1; }
