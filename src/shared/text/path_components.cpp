#include "text/path_components.h"

#include <algorithm>
#include <cstring>

#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

constexpr char kSeparators[] = "/\\";
constexpr char kSeparatorsAndColon[] = "/\\:";

const char* behindLastOf(const char* path, const char* characters) {
  const size_t last = viewOf(path).find_last_of(characters);
  return last == std::string_view::npos ? path : path + last + 1;
}

// Null when the component runs to the end of the path.
const char* endOfComponent(const char* component) {
  const char* end = std::strpbrk(component, kSeparatorsAndColon);
  return end && *end == ':' ? end + 1 : end;
}

}  // namespace

bool hasDrive(const char* path) { return path && isLetterAscii(path[0]) && path[1] == ':'; }

const char* skipSeparators(const char* path) {
  return path ? path + std::strspn(path, kSeparators) : nullptr;
}

char* gen_path_dirname(const char* path) {
  const char* leaf = gen_path_leaf(path);
  if (leaf == path) return nullptr;
  const char* separator = leaf - 1;
  const bool endsRoot = separator == path || separator[0] == ':' || separator[-1] == ':';
  return newText({path, endsRoot ? leaf : separator});
}

const char* gen_path_basename(const char* path) {
  return behindLastOf(hasDrive(path) ? path + 2 : path, kSeparators);
}

const char* gen_path_leaf(const char* path) { return behindLastOf(path, kSeparatorsAndColon); }

bool gen_path_is_bare_name(const char* path) {
  return !isNullOrEmpty(path) && gen_path_basename(path) == path;
}

bool gen_path_is_leaf(const char* path) { return !isNullOrEmpty(path) && gen_path_leaf(path) == path; }

bool gen_path_basename_is(const char* path, const char* name) {
  return !isNullOrEmpty(name) && gen_streq(gen_path_basename(path), name);
}

char* gen_path_first_component(const char* path) {
  if (!path) return nullptr;
  const char* start = skipSeparators(path);
  const char* end = endOfComponent(start);
  return end ? newText({start, end}) : newText(start);
}

const char* gen_path_first_component_end(const char* path) {
  if (!path) return nullptr;
  const char* start = skipSeparators(path);
  if (const char* end = endOfComponent(start)) return end;
  return start == path ? nullptr : start - 1;
}

int gen_path_component_count(const char* path) {
  const std::string_view text = viewOf(path);
  if (text.empty()) return 0;
  const auto separators = static_cast<int>(std::ranges::count_if(text, gen_is_dirsep));
  const int count = gen_is_dirsep(text.front()) ? separators : separators + 1;
  return count >= 2 && gen_is_dirsep(text.back()) ? count - 1 : count;
}
