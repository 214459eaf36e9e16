// Which Windows the machine runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

bool gen_is_win98();
bool gen_is_winxp_or_later();
bool gen_is_vista_or_later();
bool gen_is_win8_or_later();

// Whether the process runs under Wine, whose programs do not all behave as the system's own.
bool runsUnderWine();

// As in "Windows 7 Service Pack 1". Index 0 and 1 give a copy each, which stays the library's; any other
// null.
const char* gen_os_name(int index);

// That name for any version of Windows.
std::string windowsName(uint32_t platform, uint32_t major, uint32_t minor, std::string_view servicePack);
