// The process's router client. The first service factory or the start-up makes it, whichever comes first.
#pragma once

#include "libcxxutil/events/retry_handler.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"

// Null before that, and after the shutdown.
ServiceRouter_Proxy* globalProxy();

// Takes the router's options, which override the other arguments, out of the vector. Then it connects, if
// `connect` is set, a factory is on the process-wide list, or a router has launched the process. Only the
// first call does anything.
bool startupGlobalProxy(bool persistent, int* argc, char** argv, const char* discoveryText,
                        bool privateRouter, RetryHandler* retry, bool connect, bool mayLaunch);

// Disconnects and releases the client.
void shutdownGlobalProxy(bool waitForChildren);

// For the destructor of any client.
void forgetGlobalProxy(const ServiceRouter_Proxy* client);

// A path that another plugin has sent, made absolute against that plugin's working directory, or against our
// own when that is not known. The result is a new text; null and a URL stay as they are.
char* resolvePathForPlugin(int plugin_id, const char* path, RetryHandler* retry);

// The same for the plugin behind a connection. Without one the result is a plain copy.
char* resolvePathForConnection(const STPSpecClass* connection, const char* path, RetryHandler* retry);
