#include "system/files/symbol_file.h"

#include <optional>
#include <string>

#include "system/platform/environment.h"
#include "text/path_extension.h"

char* gen_symbol_file_name(const char* path) {
  const std::optional<std::string> chosen = nameInVariable("QUARVSYM");
  const char* ext = chosen ? chosen->c_str() : ".sym";
  return gen_path_set_ext(path, *ext == '.' ? ext + 1 : ext);
}
