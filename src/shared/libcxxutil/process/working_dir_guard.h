#pragma once

#include "core/scoped.h"
#include "libcxxutil/containers/ut_string.h"

// Returns to the present working directory when the scope ends.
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
  UTString _savedDir;
  bool _failed = false;
};
