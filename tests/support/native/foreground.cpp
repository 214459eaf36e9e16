#include "stp_transport/endpoint/foreground.h"

void os_release_foreground_window() {}
