#include "system/files/program_location.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/memory.h"
#include "core/messages.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/text_file.h"
#include "system/platform/environment.h"
#include "text/copy.h"
#include "text/path.h"
#include "text/path_components.h"

namespace {

char* programPath = nullptr;
char* programDir = nullptr;
bool warnedOfNoDir = false;

// Takes the new text over, and gives it back when it names a program.
GenPtr<char> ifProgram(char* path) {
  GenPtr<char> owner(path);
  return gen_executable_exists(path) == 1 ? std::move(owner) : nullptr;
}

GenPtr<char> searchAlongPath(const char* name) {
  for (const std::string& dir : namesInVariable("PATH")) {
    if (GenPtr<char> found = ifProgram(gen_path_join(dir.c_str(), name))) return found;
  }
  return nullptr;
}

bool progdirIsInBuildTree(std::optional<bool>& cache) {
  if (!cache) cache = gen_in_build_tree_at(gen_getprogdir());
  return *cache;
}

}  // namespace

const char* gen_program_path() { return programPath; }

void gen_set_program_path(const char* path) { gen_strassign(&programPath, path); }

const char* gen_getprogdir() {
  if (!programDir) {
    programDir = gen_find_program_dir(programPath, /*searchProgdir=*/false, /*canonical=*/true);
  }
  if (!programDir && !std::exchange(warnedOfNoDir, true)) {
    gen_warning(
        "gen_getprogdir(): for %s returns NULL\n"
        "\tmost likely gen_init() was not called with the correct argv[0] value",
        programPath ? programPath : "(null)");
  }
  return programDir;
}

void gen_set_progdir(const char* dir) {
  const GenPtr<char> old(std::exchange(programDir, gen_fullpath(dir)));
}

char* gen_find_program(const char* name, bool searchProgdir, bool canonical) {
  const bool isBare = gen_path_is_bare_name(name);
  if (isBare && searchProgdir && gen_getprogdir()) {
    if (GenPtr<char> beside = ifProgram(gen_path_join(gen_getprogdir(), name))) return beside.release();
  }
  GenPtr<char> found = isBare ? searchAlongPath(name) : ifProgram(gen_expand_path(name));
  if (!found || !canonical) return found.release();

  const GenPtr<char> dir(gen_path_dirname(found.get()));
  return gen_path_join_free(gen_fullpath(dir ? dir.get() : gen_dot()), gen_path_basename(found.get()));
}

char* gen_find_program_dir(const char* name, bool searchProgdir, bool canonical) {
  const GenPtr<char> program(gen_find_program(name, searchProgdir, canonical));
  return gen_path_dirname(program.get());
}

char* gen_read_redirect(const char* dir, const char* name) {
  const GenPtr<char> line(gen_read_first_line_in(dir, name, nullptr, nullptr));
  return gen_path_resolve_tilde(dir, line.get());
}

bool gen_in_build_tree_at(const char* dir) {
  if (!dir) return false;
  const GenPtr<char> redirect(gen_read_redirect(dir, ".redirect_host32"));
  const auto has = [&](const char* name) {
    return gen_path_type_in(redirect ? redirect.get() : dir, name) == 1;
  };
  return !has("target") && !has("defaults") && has("../src/target") && has("../src/configuration");
}

bool gen_in_build_tree() {
  static std::optional<bool> cache;
  return progdirIsInBuildTree(cache);
}

bool gen_progdir_in_build_tree() {
  static std::optional<bool> cache;
  return progdirIsInBuildTree(cache);
}

const char* gen_path_list_next(const char* list, char* element, size_t maxLength) {
  if (!list) return nullptr;
  list += std::strspn(list, ";");
  const size_t length = std::strcspn(list, ";");
  const size_t copied = std::min(length, maxLength);
  *std::copy_n(list, copied, element) = '\0';
  return copied > 0 ? list + length : nullptr;
}

void gen_add_progdir_to_path() {
  if (const char* dir = gen_getprogdir()) prependToVariable("PATH", dir);
}
