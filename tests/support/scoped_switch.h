#pragma once

#include "core/assertions.h"
#include "core/scoped.h"
#include "system/switches/gen_switch.h"

// Gives a switch of the linked library another value while it lives, without any warning.
class ScopedSwitch : ScopedValue<bool> {
 public:
  ScopedSwitch(const char* name, bool value) : ScopedValue(valueOf(name), value) {}

 private:
  static bool& valueOf(const char* name) {
    GSwitch* gsw = gen_switch_lookup(name);
    gen_assertf(gsw != nullptr, "no switch %s", name);
    return gsw->value;
  }
};
