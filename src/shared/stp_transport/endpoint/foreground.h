// Hands the right to the foreground window to other processes.
#pragma once

void os_release_foreground_window();

// False when the system has the call but refuses it.
bool os_allow_any_foreground_window();
