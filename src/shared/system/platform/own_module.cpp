#include "system/platform/own_module.h"

#include <windows.h>
// Needs the types of <windows.h>.
#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "core/messages.h"
#include "core/scoped.h"
#include "system/platform/system_path.h"

// The linker places this symbol at the start of the image.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr size_t kMaxModules = 512;

struct OwnModule {
  std::string path;
};

bool holdsThisCode(HMODULE module) {
  MODULEINFO info;
  if (!GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info)) return false;
  const auto code = reinterpret_cast<uintptr_t>(&holdsThisCode);
  return code - reinterpret_cast<uintptr_t>(info.lpBaseOfDll) < info.SizeOfImage;
}

HMODULE findOwnModule() {
  HMODULE modules[kMaxModules];
  DWORD bytesNeeded = 0;
  if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytesNeeded)) {
    gen_error("Unable to enumerate modules.\n");
    return nullptr;
  }
  const std::span listed(modules, std::min(bytesNeeded / sizeof(HMODULE), kMaxModules));
  const auto own = std::ranges::find_if(listed, holdsThisCode);
  if (own != listed.end()) return *own;
  if (listed.size() == kMaxModules) gen_error("Number of modules larger than expected.\n");
  return nullptr;
}

std::string findOwnPath() {
  if (const HMODULE module = findOwnModule()) {
    std::string path = moduleFileName(module);
    if (!path.empty()) return path;
    gen_error("Unable to determine module filename.\n");
  }
  return "UNABLE_TO_LOAD_MODULE_FILENAME";
}

}  // namespace

std::string moduleFileName(void* module) {
  constexpr DWORD kLongestPath = 0x10000;
  for (DWORD size = MAX_PATH; size <= 2 * kLongestPath; size *= 2) {
    std::wstring path(size, '\0');
    // A name that fills the buffer was cut.
    path.resize(GetModuleFileNameW(static_cast<HMODULE>(module), path.data(), size));
    if (path.size() < size) return path.empty() ? std::string() : exactName(path).value_or(std::string());
  }
  return {};
}

const char* gen_switch_module_path() {
  std::string& path = processWide<OwnModule>().path;
  if (path.empty()) path = findOwnPath();
  return path.c_str();
}

void* gen_find_image_section(const char* name, bool wantEnd) {
  if (std::strlen(name) > IMAGE_SIZEOF_SHORT_NAME) return nullptr;
  auto* const image = reinterpret_cast<char*>(&__ImageBase);
  auto* const headers = reinterpret_cast<IMAGE_NT_HEADERS*>(image + __ImageBase.e_lfanew);
  for (const auto& section : std::span(IMAGE_FIRST_SECTION(headers), headers->FileHeader.NumberOfSections)) {
    if (std::strncmp(reinterpret_cast<const char*>(section.Name), name, IMAGE_SIZEOF_SHORT_NAME) == 0) {
      return image + section.VirtualAddress + (wantEnd ? section.Misc.VirtualSize : 0);
    }
  }
  return nullptr;
}
