#pragma once

#include <string>

#include "core/scoped.h"

// Returns to the present working directory when the scope ends: to that folder itself, whatever its name.
class WorkingDirGuard : Pinned {
 public:
  WorkingDirGuard();
  WorkingDirGuard(const char* dir, bool makeDirs) : WorkingDirGuard() { changeTo(dir, makeDirs); }
  ~WorkingDirGuard();

  // A null `dir` changes nothing. With `makeDirs`, what is missing of it is made first.
  void changeTo(const char* dir, bool makeDirs);

  // Whether the last change failed.
  bool failed() const { return _failed; }

 private:
  std::wstring _savedDir;  // empty when the system gave none, and then the scope ends where it is
  bool _failed = false;
};
