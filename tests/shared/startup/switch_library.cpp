// A library with a switch of its own, which it reads once as it is loaded.
#include "system/switches/gen_switch.h"

namespace {

DEFINE_GSWITCH(LibraryOnly, false);

const bool valueAtLoad = gen_switch_value(&LibraryOnly);

}  // namespace

extern "C" {

bool switchValueAtLoad() { return valueAtLoad; }

bool switchValue(const char* name) { return gen_switch_value(gen_switch_lookup(name)); }
}
