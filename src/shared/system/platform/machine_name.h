// What the machine is called. The texts stay the library's.
#pragma once

const char* gen_short_hostname();

// The fully qualified name where one can be found, which may take a look-up on the network.
const char* gen_hostname(bool useCache);
