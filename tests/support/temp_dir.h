#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/scoped.h"

// A new, empty folder that is removed with all that it holds when the object goes.
class TempDir : Pinned {
 public:
  TempDir();
  ~TempDir();

  // The full path of the folder or of `name` inside it, with the platform's separator.
  std::string path() const;
  std::string path(std::string_view name) const;

  // The same for a name that may hold characters which the code page lacks.
  std::filesystem::path widePath(std::wstring_view name) const;

  // These make the folders on the way and return the full path.
  std::string makeDir(std::string_view name) const;
  std::string write(std::string_view name, std::string_view content) const;

  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path _root;
};
