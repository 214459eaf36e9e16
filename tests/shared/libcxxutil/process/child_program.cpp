// The child of the process tests. Its arguments are steps, which it takes in order:
//   args ...      prints the remaining arguments, each in brackets
//   name          prints its own argv[0]
//   out T, err T  print the text
//   env NAME      prints the variable
//   wenv NAME     prints the variable as the system holds it, in UTF-8
//   vars          prints every variable so, in the system's order, each followed by a line feed
//   cwd           prints the working directory
//   flood N       writes N letters to each output, by turns
//   line, cat     copy one line, or all, of the input to the output
//   count N       reads N bytes and prints how many came
//   hang          outlasts every test
//   exit N        ends with that code
// With CHILD_REPORT set, it only writes its arguments into that file, and with CHILD_SELF set too, first its
// own path, in UTF-8, into that one.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string bracketed(char** arguments) {
  std::string text;
  for (; *arguments; ++arguments) text += std::string("[") + *arguments + "]";
  return text;
}

void put(int descriptor, const std::string& text) { _write(descriptor, text.data(), text.size()); }

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "<unset>";
}

void flood(int count) {
  for (int i = 0; i < count / 1000; ++i) {
    put(1, std::string(1000, static_cast<char>('a' + i % 26)));
    put(2, std::string(1000, static_cast<char>('A' + i % 26)));
  }
}

void copyLine() {
  for (char c = 0; c != '\n' && _read(0, &c, 1) == 1;) put(1, c == '\r' ? "<CR>" : std::string(1, c));
}

void copyAll() {
  char block[4096];
  for (int size = 0; (size = _read(0, block, sizeof block)) > 0;) _write(1, block, size);
}

int countInput(int wanted) {
  int count = 0;
  while (count < wanted && std::getchar() != EOF) ++count;
  return count;
}

std::string utf8(const std::wstring& wide) {
  std::string text(3 * wide.size(), '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                  static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

// Taken in the system's characters, which the code page may lack.
void writeOwnPath(const char* file) {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  std::ofstream(file, std::ios::binary) << utf8(path);
}

std::string wideVariable(const char* name) {
  std::wstring value(32768, L'\0');
  const std::wstring wideName(name, name + std::strlen(name));
  value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size())));
  return utf8(value);
}

void printVariables() {
  wchar_t* const block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) put(1, utf8(entry) + "\n");
  FreeEnvironmentStringsW(block);
}

}  // namespace

int main(int /*argc*/, char** argv) {
  if (const char* report = std::getenv("CHILD_REPORT")) {
    if (const char* self = std::getenv("CHILD_SELF")) writeOwnPath(self);
    const std::string unfinished = std::string(report) + ".new";
    std::ofstream(unfinished) << bracketed(argv + 1);
    return std::rename(unfinished.c_str(), report);
  }
  for (const int descriptor : {0, 1, 2}) _setmode(descriptor, _O_BINARY);
  for (char** next = argv + 1; *next;) {
    const std::string step = *next++;
    if (step == "args") {
      put(1, bracketed(next));
      break;
    }
    if (step == "name") put(1, argv[0]);
    if (step == "out") put(1, *next++);
    if (step == "err") put(2, *next++);
    if (step == "env") put(1, variable(*next++));
    if (step == "wenv") put(1, wideVariable(*next++));
    if (step == "vars") printVariables();
    if (step == "cwd") put(1, std::filesystem::current_path().string());
    if (step == "flood") flood(std::atoi(*next++));
    if (step == "line") copyLine();
    if (step == "cat") copyAll();
    if (step == "count") put(1, std::to_string(countInput(std::atoi(*next++))));
    if (step == "hang") Sleep(120'000);
    if (step == "exit") return std::atoi(*next++);
  }
}
