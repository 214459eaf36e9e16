// Switches on the command line: -QELX<name> turns one on and -QELZ<name> off. -QELArgX and -QELArgZ do
// the same but pass silently over an unknown name; in that form settings are handed on to other modules.
#pragma once

#include <string>
#include <vector>

// Completes the module's switch initialisation: applies the switch arguments in front of "--" and
// removes them from the vector. Only the first call acts.
void gen_switch_init_args(int* argc, char** argv);

// Keeps a setting for libraries loaded later, and puts it into the environment for child processes.
void gen_switch_record_arg(const char* name, bool value);

// The settings to hand on, oldest first.
const std::vector<std::string>& gen_switch_get_recorded_args();

// Replaces *argv by a new, null-terminated array with new copies of the recorded settings behind element
// 0, and returns the new *argc. `freeOld` releases the old array but not its texts.
int gen_switch_add_recorded_args(int* argc, char*** argv, bool freeOld);

// Hands the recorded settings to a library that was just loaded, if it has the export for them.
void GSwitch_RegisterSharedLibrary(const char* libraryPath, void* library);
