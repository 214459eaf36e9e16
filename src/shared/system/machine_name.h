// What the machine and its operating system are called. The texts stay the library's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

const char* gen_short_hostname();

// The fully qualified name where one can be found, which may take a look-up on the network.
const char* gen_hostname(bool useCache);

// As in "Windows 7 Service Pack 1". Index 0 and 1 give a copy each, any other null.
const char* gen_os_name(int index);

// That name for any version of Windows.
std::string windowsName(uint32_t platform, uint32_t major, uint32_t minor, std::string_view servicePack);
