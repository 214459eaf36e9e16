// The module's registry of switches. Only the other gen_switch files need it.
#pragma once

#include <string>

#include "system/switches/gen_switch.h"

// Enters a record and applies the environment and the switch file to it. Ends the process when its name is
// defined in another place as well, or when initialisation is complete.
void gen_switch_register(GSwitch* gsw);

// Registers every record of the image section. Only the first call acts.
void gen_switch_register_section();

bool switchesAreInitialised();
void markSwitchesInitialised();

// Sets a registered record's value and, if that changes it, its source.
void changeSwitch(GSwitch* gsw, bool value, gen_switch_source source);

// The name of a switch's environment variable.
std::string switchVariableName(const char* name);
