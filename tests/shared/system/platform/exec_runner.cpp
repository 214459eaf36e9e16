// Runs a program in its place through gen_execvp_quoted. The file that its one argument names holds the
// program's name, its argv[0] and each argument, every one ended by a NUL, so that they reach it with no
// quoting of their own. Exits with 100 when the program does not start, and with 101 when it was not found.
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system/platform/run_program.h"

int main(int /*argc*/, char** argv) {
  std::ifstream file(argv[1], std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  std::vector<const char*> arguments;
  for (size_t start = 0; start < text.size(); start = text.find('\0', start) + 1) {
    arguments.push_back(text.c_str() + start);
  }
  if (arguments.size() < 2) return 100;
  arguments.push_back(nullptr);
  gen_execvp_quoted(arguments[0], arguments.data() + 1);
  return errno == ENOENT ? 101 : 100;
}
