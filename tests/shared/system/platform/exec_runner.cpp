// Runs a program in its place through gen_execvp_quoted. The file that its one argument names holds the
// program's name, its argv[0] and each argument, every one ended by a NUL, so that they reach it with no
// quoting of their own. Exits with 100 when the program does not start, and with 101 when it was not found.
// The messages of its refusals go, a line each, to a file of that name with ".err" added.
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"
#include "system/platform/run_program.h"

namespace {

std::ofstream messages;

// Started without standard streams, the runner could not show them otherwise.
void writeMessage(uint32_t /*code*/, const char* format, va_list args) {
  const GenPtr<char> text(gen_vstrprintf(format, args));
  messages << text.get() << '\n' << std::flush;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  messages.open(std::string(argv[1]) + ".err", std::ios::binary);
  gen_message_hook = writeMessage;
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
