#include "system/files/directory_search.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "core/memory.h"
#include "core/os.h"
#include "core/scoped.h"
#include "system/platform/system_path.h"
#include "text/path.h"

namespace {

// Takes the names in the system's characters: the look-alike that the ANSI calls give for a character that
// the code page lacks could name another file, even one in another folder.
class FindFileSearch : public DirectorySearch, Pinned {
 public:
  explicit FindFileSearch(const char* pattern)
      : _handle(FindFirstFileW(os_ansi_to_wide(pattern).c_str(), &_found)) {}
  ~FindFileSearch() override {
    if (_handle != INVALID_HANDLE_VALUE) FindClose(_handle);
  }

  Entry next() override {
    if (_handle == INVALID_HANDLE_VALUE) return {};
    while (std::exchange(_atFirst, false) || FindNextFileW(_handle, &_found)) {
      std::optional<std::string> name = exactName(_found.cFileName);
      if (!name) continue;
      _name = std::move(*name);
      return {_name.c_str(), (_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
    }
    return {};
  }

 private:
  WIN32_FIND_DATAW _found{};
  HANDLE _handle;
  bool _atFirst = true;
  std::string _name;
};

}  // namespace

std::unique_ptr<DirectorySearch> DirectorySearch::begin(const char* dir) {
  const GenPtr<char> pattern(gen_path_resolve(dir, "*.*"));
  return std::make_unique<FindFileSearch>(pattern.get());
}
