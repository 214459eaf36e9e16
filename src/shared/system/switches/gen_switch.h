// Run-time switches: named booleans that can be changed without rebuilding. Each of these overrides
// the ones before it: the default, the environment variable QEL_GSW_<name>, the file <module>.gsw, the
// arguments (gen_switch_args.h), and the setters below. Every module has a registry of its own, in which
// names are compared ignoring case.
#pragma once

#include <cstddef>
#include <cstdint>

enum class gen_switch_source : int32_t {
  CompiledIn = 0,
  Environment = 1,
  SwitchFile = 2,
  CommandLine = 3,
  CommandLineArg = 4,
  Runtime = 5,
};

// The records of all source files form one array: the image section "gswitch".
struct alignas(64) GSwitch {
  const char* name = nullptr;
  bool value = false;
  GSwitch* real_switch_ptr = nullptr;  // the first record of this name, which holds the state
  bool used = false;
  bool registered = false;
  bool used_before_init = false;
  gen_switch_source source = gen_switch_source::CompiledIn;  // of the last change of `value`
  const char* file = nullptr;
  int32_t line = 0;
};
static_assert(sizeof(GSwitch) == 64 && offsetof(GSwitch, source) == 28 && offsetof(GSwitch, line) == 40);

#define GSWITCH_SECTION "gswitch"

// Defines a switch, at namespace scope of the one source file that reads it:
//   DEFINE_GSWITCH(ReportTimes, true);
//   if (gen_switch_value(&ReportTimes)) ...
#define DEFINE_GSWITCH(identifier, defaultValue)                                     \
  [[gnu::section(GSWITCH_SECTION), gnu::used]] static constinit GSwitch identifier { \
    .name = #identifier, .value = (defaultValue), .file = __FILE__, .line = __LINE__ \
  }

// A record that is still unregistered after initialisation is reported and reads as true.
bool gen_switch_value(GSwitch* gsw);

// Warns when the switch has been read already. Child processes do not learn of the change.
void gen_switch_set(GSwitch* gsw, bool value);

// Works only after initialisation. True when the setting was recorded for child processes and for
// libraries loaded later; that of an unknown name is recorded only with `acceptUnregistered`.
bool gen_switch_set_by_name(const char* name, bool value, bool acceptUnregistered);

// The registered record of a name, or null.
GSwitch* gen_switch_lookup(const char* name);

// Adds the number of switches to a count that the caller has set to 0. The caller frees the array.
void gen_switch_get_all(int* num_switches, GSwitch*** switches);

const char* gen_switch_source_name(const GSwitch* gsw);
