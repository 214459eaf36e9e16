// The pieces of the test whether a path lies in a directory.
#pragma once

#include <string_view>

#include "text/characters.h"
#include "text/path_components.h"

// Neither case nor the kind of separator counts.
constexpr bool sameInPath(char a, char b) {
  return toLowerAscii(a) == toLowerAscii(b) || (gen_is_dirsep(a) && gen_is_dirsep(b));
}

// Skips the separators that follow a matched directory. Null when the match ended inside a name.
inline const char* afterComponentEnd(const char* rest) {
  return *rest && !gen_is_dirsep(*rest) ? nullptr : skipSeparators(rest);
}
