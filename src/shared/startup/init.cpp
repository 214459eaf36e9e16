#include "startup/init.h"

#include <fcntl.h>
#include <winsock2.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/event_log.h"
#include "core/memory.h"
#include "core/messages.h"
#include "startup/version_stamp.h"
#include "system/files/directory_alias.h"
#include "system/files/program_location.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/own_module.h"
#include "system/platform/system_function.h"
#include "system/switches/gen_switch.h"
#include "system/switches/gen_switch_args.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"
#include "text/path_extension.h"

bool gen_thread_log_requested = false;

DEFINE_GSWITCH(PelmarLogArgsOnStartup, true);

namespace {

bool socketLayerStarted = false;
bool destructed = false;

void trace(const char* text) { pelmar_log_message("indgeninit", text); }

void setProgramName(const char* path) {
  const char* name = gen_path_basename(path);
  const GenPtr<char> stem(gen_path_has_ext(name, ".exe") ? gen_path_set_ext(name, nullptr) : nullptr);
  gen_set_progname(stem ? stem.get() : name);
}

std::string argumentLine(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc && argv[i]; ++i) {
    const char* quote = std::strchr(argv[i], ' ') ? "\"" : "";
    line.append(i > 0 ? " " : "").append(quote).append(argv[i]).append(quote);
  }
  return line;
}

}  // namespace

void gen_init_common(int* argc, char** argv, int mode, int vpmode) {
  gen_fix_memory_priority();
  WSADATA socketLayer;
  socketLayerStarted = WSAStartup(MAKEWORD(1, 1), &socketLayer) == 0;
  _fmode = _O_BINARY;

  const std::string path = gen_path_is_absolute(argv[0]) ? argv[0] : moduleFileName(nullptr);
  setProgramName(path.c_str());
  gen_set_program_path(path.c_str());

  gen_switch_init_args(argc, argv);
  if (!std::exchange(gen_thread_log_requested, true)) gen_log_thread_init();
  gen_viewpathing(vpmode);
  gen_init_qel(path.c_str(), mode);
}

void gen_init(int* argc, char** argv, int mode, int vpmode) {
  gen_init_common(argc, argv, mode, vpmode);
  if (gen_switch_value(&PelmarLogArgsOnStartup) && *argc > 0 && !isNullOrEmpty(argv[0])) {
    pelmar_log_message("PROGRAM_ARGS", argumentLine(*argc, argv).c_str());
  }
}

void gen_init_name(const char* path, int mode, int vpmode) {
  int argc = 1;
  char* argv[] = {const_cast<char*>(path), nullptr};
  gen_init_common(&argc, argv, mode, vpmode);
}

void gen_destruct() {
  trace("gen_destruct: entered");
  if (std::exchange(destructed, true)) {
    trace("gen_destruct: returning early");
    return;
  }
  trace("gen_destruct: calling gen_destruct_qel");
  gen_destruct_qel();
  trace("gen_destruct: returned from gen_destruct_qel");

  if (socketLayerStarted) {
    trace("gen_destruct: calling WSACleanup");
    WSACleanup();
    trace("gen_destruct: returned from WSACleanup");
  }
  gen_clear_alias_list();
  V_shutdown();
  trace("gen_destruct: returning");
}

void gen_fix_memory_priority() {
  const HANDLE process = GetCurrentProcess();
  if (GetPriorityClass(process) != NORMAL_PRIORITY_CLASS) return;

  // Both calls take the same arguments, but number the information differently.
  using SetInformation = LONG WINAPI(HANDLE process, int informationClass, void* value, DWORD size);
  constexpr int kMemoryPriorityClass = 0;
  constexpr int kPagePriorityClass = 39;
  constexpr ULONG kNormalPriority = 5;

  ULONG priority = kNormalPriority;
  if (auto* set = systemFunction<SetInformation>("KERNEL32", "SetProcessInformation")) {
    set(process, kMemoryPriorityClass, &priority, sizeof priority);
  } else if (auto* ntSet = systemFunction<SetInformation>("NTDLL", "NtSetInformationProcess")) {
    ntSet(process, kPagePriorityClass, &priority, sizeof priority);
  }
}
