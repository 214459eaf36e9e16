#include "system/files/directory_search.h"

#include <windows.h>

#include <utility>

#include "core/memory.h"
#include "core/scoped.h"
#include "text/path.h"

namespace {

class FindFileSearch : public DirectorySearch, Pinned {
 public:
  explicit FindFileSearch(const char* pattern) : _handle(FindFirstFileA(pattern, &_found)) {}
  ~FindFileSearch() override {
    if (_handle != INVALID_HANDLE_VALUE) FindClose(_handle);
  }

  Entry next() override {
    if (_handle == INVALID_HANDLE_VALUE) return {};
    if (!std::exchange(_atFirst, false) && !FindNextFileA(_handle, &_found)) return {};
    return {_found.cFileName, (_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
  }

 private:
  WIN32_FIND_DATAA _found{};
  HANDLE _handle;
  bool _atFirst = true;
};

}  // namespace

std::unique_ptr<DirectorySearch> DirectorySearch::begin(const char* dir) {
  const GenPtr<char> pattern(gen_path_resolve(dir, "*.*"));
  return std::make_unique<FindFileSearch>(pattern.get());
}
