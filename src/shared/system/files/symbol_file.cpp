#include "system/files/symbol_file.h"

#include "system/platform/environment.h"
#include "text/path_extension.h"

char* gen_symbol_file_name(const char* path) {
  const char* ext = gen_getenv("QUARVSYM", ".sym");
  return gen_path_set_ext(path, *ext == '.' ? ext + 1 : ext);
}
