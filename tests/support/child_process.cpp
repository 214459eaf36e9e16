#include "support/child_process.h"

#include <windows.h>

#include <filesystem>

#include "core/assertions.h"
#include "system/platform/own_module.h"

namespace {

struct Pipe {
  Pipe() {
    HANDLE ends[2];
    GEN_ASSERT(CreatePipe(&ends[0], &ends[1], nullptr, 0));
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
  }

  ScopedHandle readEnd;
  ScopedHandle writeEnd;
};

HANDLE inheritable(const ScopedHandle& handle) {
  SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle.get();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) line += '"' + word + "\" ";

  Pipe input;
  Pipe output;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(input.readEnd);
  startup.hStdOutput = startup.hStdError = inheritable(output.writeEnd);
  PROCESS_INFORMATION started;
  gen_assertf(
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started),
      "cannot start %s", line.c_str());

  const ScopedHandle thread(started.hThread);
  _process.reset(started.hProcess);
  _pid = static_cast<int>(started.dwProcessId);
  _input = std::move(input.writeEnd);
  _output = std::move(output.readEnd);
}

std::string ChildProcess::readLine() {
  std::string line;
  char c = 0;
  DWORD count = 0;
  while (ReadFile(_output.get(), &c, 1, &count, nullptr) && count == 1 && c != '\n') {
    if (c != '\r') line += c;
  }
  return line;
}

std::vector<std::string> ChildProcess::finish() {
  _input.reset();
  std::vector<std::string> lines;
  for (std::string line; !(line = readLine()).empty();) lines.push_back(line);
  WaitForSingleObject(_process.get(), INFINITE);
  return lines;
}

void ChildProcess::kill() {
  TerminateProcess(_process.get(), 1);
  WaitForSingleObject(_process.get(), INFINITE);
}

std::string builtFile(const std::string& name) {
  return std::filesystem::path(moduleFileName(nullptr)).replace_filename(name).string();
}
