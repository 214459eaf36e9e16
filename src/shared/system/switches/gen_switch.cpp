/*
 * Reads and changes switches through the one record that holds the state of a name, whichever
 * source file's record the caller passes. Before initialisation each access registers the records
 * first; afterwards a record without a state holder is reported. Reads leave marks in the state,
 * and the setters use these to warn of a change that comes after a read.
 */
#include "system/switches/gen_switch.h"

#include <iterator>

#include "core/messages.h"
#include "system/switches/gen_switch_args.h"
#include "system/switches/gen_switch_registry.h"
#include "text/inspect.h"

// Nothing reads it: it is there to try the sources out.
DEFINE_GSWITCH(SampleGSwitch, false);

namespace {

// The record that holds the state; null for one that has come too late to be registered.
GSwitch* registeredRecord(GSwitch* gsw) {
  if (!switchesAreInitialised()) {
    gen_switch_register_section();
    gen_switch_register(gsw);
  }
  return gsw->real_switch_ptr;
}

void warnIfUsed(const GSwitch& gsw) {
  if (gsw.used) gen_warning("Changing switch %s which has been used in the past.\n", gsw.name);
}

}  // namespace

bool gen_switch_value(GSwitch* gsw) {
  GSwitch* real = registeredRecord(gsw);
  if (!real) {
    gen_error("Unregistered switch %s is being used after switch initialization is complete.\n", gsw->name);
    return true;
  }
  // This read came before initialisation was complete, so a later gen_switch_set warns that the
  // switch was used too early.
  if (!switchesAreInitialised()) real->used_before_init = true;
  real->used = true;
  return real->value;
}

void gen_switch_set(GSwitch* gsw, bool value) {
  GSwitch* real = registeredRecord(gsw);
  if (!real) {
    gen_error("Unregistered switch %s is being modified after switch initialization is complete.\n",
              gsw->name);
    return;
  }
  if (real->used_before_init) {
    gen_warning("Attempting to modify switch %s that was used before being initialized.\n", real->name);
  }
  // Warns even if the value stays the same, unlike gen_switch_set_by_name, which compares first.
  warnIfUsed(*real);
  changeSwitch(real, value, gen_switch_source::Runtime);
}

bool gen_switch_set_by_name(const char* name, bool value, bool acceptUnregistered) {
  if (!switchesAreInitialised()) {
    gen_error("Attempted to modify switch by name before initialization is done.\n");
    return false;
  }
  if (isNullOrEmpty(name)) return false;

  if (GSwitch* gsw = gen_switch_lookup(name)) {
    if (gsw->value != value) warnIfUsed(*gsw);
    changeSwitch(gsw, value, gen_switch_source::Runtime);
  } else if (!acceptUnregistered) {
    gen_warning("Unknown switch name %s, ignoring.\n", name);
    return false;
  }
  // Reached for a known name, or an unknown one that the caller accepts; for the latter no record
  // changes and only the setting is kept.
  gen_switch_record_arg(name, value);
  return true;
}

const char* gen_switch_source_name(const GSwitch* gsw) {
  static constexpr const char* kNames[] = {"Compiled In",  "Environment Variable", "GSW File",
                                           "Command Line", "Command Line Arg",     "Runtime"};
  // A second record of the same name does not hold the state, so its own source would mislead; an
  // unregistered record answers for itself.
  const GSwitch* real = gsw->real_switch_ptr ? gsw->real_switch_ptr : gsw;
  const auto source = static_cast<size_t>(real->source);
  // The names follow the order of gen_switch_source, so 2 gives "GSW File". A negative source
  // becomes a huge size_t and gives "Unknown" as well.
  return source < std::size(kNames) ? kNames[source] : "Unknown";
}
