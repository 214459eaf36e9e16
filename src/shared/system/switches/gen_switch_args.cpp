#include "system/switches/gen_switch_args.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/assertions.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scoped.h"
#include "sam3flash/sam3flash.h"
#include "system/platform/environment.h"
#include "system/platform/own_module.h"
#include "system/switches/gen_switch_file.h"
#include "system/switches/gen_switch_registry.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/string_array.h"

namespace {

struct ArgumentForm {
  const char* prefix;
  bool value;
  gen_switch_source source;
};

constexpr ArgumentForm kArgumentForms[] = {
    {"-QELX", true, gen_switch_source::CommandLine},
    {"-QELZ", false, gen_switch_source::CommandLine},
    {"-QELArgX", true, gen_switch_source::CommandLineArg},
    {"-QELArgZ", false, gen_switch_source::CommandLineArg},
};

struct Settings {
  std::vector<std::string> gen_switch_recorded_args;
};

void applySetting(const char* name, const ArgumentForm& form) {
  if (!*name) {
    gen_warning("No QEL XSwitch name specified, ignoring argument.\n");
    return;
  }
  if (GSwitch* gsw = gen_switch_lookup(name)) {
    changeSwitch(gsw, form.value, form.source);
  } else if (form.source == gen_switch_source::CommandLine) {
    gen_warning("No QEL switch found for %s, ignoring\n", name);
  }
  // A switch that this module lacks may be one of a library or of a child process.
  gen_switch_record_arg(name, form.value);
}

// False when it is no switch argument.
bool applyArgument(const char* argument) {
  for (const ArgumentForm& form : kArgumentForms) {
    if (gen_strprefix(argument, form.prefix)) {
      applySetting(argument + std::strlen(form.prefix), form);
      return true;
    }
  }
  return false;
}

void reportUnmatchedFileEntries() {
  std::list<SwitchFileEntry>& unmatched = gen_switch_read_gsw();
  for (const SwitchFileEntry& entry : unmatched) {
    gen_warning("Unknown switch specified in .gsw file: %s\n", entry.name.c_str());
  }
  unmatched.clear();
}

}  // namespace

void gen_switch_init_args(int* argc, char** argv) {
  if (switchesAreInitialised()) return;
  gen_switch_register_section();
  reportUnmatchedFileEntries();

  for (int i = 0; i < *argc && !gen_streq(argv[i], "--");) {
    if (applyArgument(argv[i])) {
      std::copy(argv + i + 1, argv + *argc, argv + i);
      argv[--*argc] = nullptr;
    } else {
      ++i;
    }
  }
  markSwitchesInitialised();
}

void gen_switch_record_arg(const char* name, bool value) {
  processWide<Settings>().gen_switch_recorded_args.push_back(std::string("-QELArg") + (value ? "X" : "Z") +
                                                             name);
  gen_setenv(switchVariableName(name).c_str(), value ? "1" : "0");
}

const std::vector<std::string>& gen_switch_get_recorded_args() {
  return processWide<Settings>().gen_switch_recorded_args;
}

int gen_switch_add_recorded_args(int* argc, char*** argv, bool freeOld) {
  GEN_ASSERT(argc && argv && *argv && *argc >= 1 && (*argv)[0]);
  const std::vector<std::string>& recorded = gen_switch_get_recorded_args();
  char** const old = *argv;
  char** next = *argv = gen_alloc_array<char*>(*argc + recorded.size() + 1);

  *next++ = old[0];
  for (const std::string& setting : recorded) *next++ = newText(setting);
  std::copy(old + 1, old + *argc, next);

  if (freeOld) gen_alloc_hooks.free(old);
  return *argc += static_cast<int>(recorded.size());
}

void GSwitch_RegisterSharedLibrary(const char* libraryPath, void* library) {
  if (!library) {
    gen_error("GSwitch_RegisterSharedLibrary:No shared object handle passed in.\n");
    return;
  }
  const auto callback = reinterpret_cast<decltype(&GSwitch_SORegistrationCallback)>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(library), "GSwitch_SORegistrationCallback")));
  if (!callback) return;

  int argc = 1;
  char** argv = gen_alloc_array<char*>(argc);
  argv[0] = gen_strdup(gen_switch_module_path());
  gen_switch_add_recorded_args(&argc, &argv, /*freeOld=*/true);
  const ScopeExit release([&] { gen_strarray_free(&argv, &argc); });
  callback(libraryPath, argc, argv);
}

void GSwitch_SORegistrationCallback(const char* program, int argc, char** argv) {
  // The scan rearranges the vector, but neither changes nor keeps the texts.
  std::vector<char*> copy{const_cast<char*>(program)};
  if (argv && argc > 1) copy.insert(copy.end(), argv + 1, argv + argc);
  int count = static_cast<int>(copy.size());
  gen_switch_init_args(&count, copy.data());
}
