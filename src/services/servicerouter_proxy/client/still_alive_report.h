#pragma once

#include "libcxxutil/process/process_handle.h"

// Tells on the standard error stream which plugins keep a router alive that should have exited. It does
// nothing unless `name` holds "svc_router" and the process has its client.
void svcRouterStillAliveCallback(ProcessHandle handle, const char* name);
