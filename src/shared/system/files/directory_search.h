// The system's side of listing a directory. directory.h adds the paths and the filters.
#pragma once

#include <memory>

class DirectorySearch {
 public:
  struct Entry {
    const char* name = nullptr;  // valid until the next one is read; null at the end
    bool isDirectory = false;
  };

  // A directory that cannot be read has no entries. An entry whose name has no exact form in the code page
  // is left out, after an error that names it.
  static std::unique_ptr<DirectorySearch> begin(const char* dir);

  virtual ~DirectorySearch() = default;
  virtual Entry next() = 0;
};
