// A switch has its default until a test changes it.
#include "system/switches/gen_switch.h"

#include <strings.h>

extern "C" [[gnu::weak]] GSwitch __start_gswitch[], __stop_gswitch[];

bool gen_switch_value(GSwitch* gsw) { return gsw->value; }

GSwitch* gen_switch_lookup(const char* name) {
  for (GSwitch* gsw = __start_gswitch; gsw != __stop_gswitch; ++gsw) {
    if (strcasecmp(gsw->name, name) == 0) return gsw;
  }
  return nullptr;
}
