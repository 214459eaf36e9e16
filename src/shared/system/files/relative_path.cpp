#include "system/files/relative_path.h"

#include "core/memory.h"
#include "system/files/full_path.h"
#include "text/path_relations.h"

char* gen_path_relative(const char* base, const char* target, bool retryWithFullPaths, int atMostUp) {
  if (!base || !target) return nullptr;
  char* relative = relativePath(base, target, atMostUp);
  if (relative || !retryWithFullPaths) return relative;

  const GenPtr<char> fullBase(gen_fullpath(base));
  const GenPtr<char> fullTarget(gen_fullpath(target));
  return relativePath(fullBase.get(), fullTarget.get(), atMostUp);
}
