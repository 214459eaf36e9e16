// The two ends of the test whether a path lies in a directory. How their characters compare is the caller's.
#pragma once

#include <string_view>

#include "text/characters.h"

constexpr std::string_view withoutTrailingSeparators(std::string_view dir) {
  while (!dir.empty() && gen_is_dirsep(dir.back())) dir.remove_suffix(1);
  return dir;
}

// Skips the separators that follow a matched directory. Null when the match ended inside a name.
constexpr const char* afterComponentEnd(const char* rest) {
  if (*rest && !gen_is_dirsep(*rest)) return nullptr;
  while (gen_is_dirsep(*rest)) ++rest;
  return rest;
}
