#pragma once

#include <string>

#include "core/memory.h"

// Releases a text that the library returned and gives its characters, or "<null>".
inline std::string take(char* text) {
  const GenPtr<char> owner(text);
  return text ? text : "<null>";
}
