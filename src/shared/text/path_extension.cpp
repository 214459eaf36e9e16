#include "text/path_extension.h"

#include <cstring>
#include <string_view>

#include "text/compare.h"
#include "text/concat.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"

namespace {

const char* skipDot(const char* ext) { return ext && *ext == '.' ? ext + 1 : ext; }

std::string_view stemOf(std::string_view text) { return text.substr(0, text.rfind('.')); }

std::string_view baseStemOf(const char* path) { return stemOf(viewOf(gen_path_basename(path))); }

char* withExtension(std::string_view stem, const char* ext) {
  return ext ? concatenate({stem, ".", skipDot(ext)}) : newText(stem);
}

// Takes a '.' and the digits behind it off the end; false when the path does not end so.
bool removeVersionNumber(std::string_view& path) {
  const size_t dot = path.find_last_not_of("0123456789");
  if (dot == std::string_view::npos || dot + 1 == path.size() || path[dot] != '.') return false;
  path = path.substr(0, dot);
  return true;
}

const char* versionedLibraryExtension(std::string_view path) {
  constexpr size_t kShortestPrefix = std::string_view("x.so").size();
  if (!removeVersionNumber(path) || path.size() < kShortestPrefix) return nullptr;
  removeVersionNumber(path);
  if (path.ends_with(".so")) return "so";
  return path.ends_with(".sa") ? "sa" : nullptr;
}

}  // namespace

const char* gen_path_ext(const char* path) {
  const char* dot = path ? std::strrchr(gen_path_basename(path), '.') : nullptr;
  if (!dot) return nullptr;
  const char* library = versionedLibraryExtension(path);
  return library ? library : dot + 1;
}

bool gen_path_has_ext(const char* path, const char* ext) {
  const char* found = gen_path_ext(path);
  return found && (!ext || gen_strequal(found, skipDot(ext)));
}

char* gen_path_add_ext(const char* path, const char* ext) {
  return path ? withExtension(path, ext) : gen_strdup(ext);
}

char* gen_path_set_ext(const char* path, const char* ext) {
  if (!path) return gen_strdup(ext);
  const char* base = gen_path_basename(path);
  return withExtension({path, base + gen_stem_length(base)}, ext);
}

char* gen_path_basename_set_ext(const char* path, const char* ext) {
  return gen_path_set_ext(gen_path_basename(path), ext);
}

int gen_stem_length(const char* text) { return static_cast<int>(stemOf(viewOf(text)).size()); }

bool gen_path_same_stem(const char* a, const char* b) { return a && b && baseStemOf(a) == baseStemOf(b); }

char* gen_path_derive(const char* dir, const char* path, const char* suffix, const char* ext) {
  if (!path) return gen_path_join(dir, ext);
  char* derived = concatenate({viewOf(dir), separatorAfter(viewOf(dir)), baseStemOf(path), viewOf(suffix),
                               ext ? "." : "", viewOf(ext)});
  return dir ? gen_path_canon(derived) : derived;
}
