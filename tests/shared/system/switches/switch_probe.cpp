// Initialises its switches, and prints them and the arguments that are left.
#include <cstdio>
#include <initializer_list>

#include "system/switches/gen_switch.h"
#include "system/switches/gen_switch_args.h"

// Nothing refers to these, so only the walk through the section can find them.
DEFINE_GSWITCH(Alpha, true);
DEFINE_GSWITCH(Beta, false);

int main(int argc, char** argv) {
  gen_switch_init_args(&argc, argv);
  for (const char* name : {"Alpha", "Beta"}) {
    const GSwitch* gsw = gen_switch_lookup(name);
    std::printf("%s=%d %s\n", name, gsw->value, gen_switch_source_name(gsw));
  }
  for (int i = 1; argv[i]; ++i) std::printf("left %s\n", argv[i]);
}
