// The window that turns activity on sockets into messages, so that one wait covers sockets, handles and
// input. The messages only wake the wait: what is really ready is found by a select afterwards.
#pragma once

#include <cstdint>

#include "system/platform/socket_layer.h"

// Null on failure.
void* createSocketWindow();
void destroySocketWindow(void* window);

// Have `socket` post a message for the `wanted` kinds of readiness (gen_fdset_flag), which also makes it
// non-blocking. The first posts WM_USER, also when the peer closes; the second WM_APP, for a window whose
// owner handles the messages.
void wakeWindowOnActivity(SocketHandle socket, void* window, uint32_t wanted);
void reportActivityToWindow(SocketHandle socket, void* window, uint32_t wanted);

// Ends the socket's messages and makes it blocking again.
void restoreBlockingMode(SocketHandle socket, void* window);

// Throws the window's queued WM_USER messages away, and returns 0.
int drainSocketMessages(void* window);

// Dispatch the window's queued WM_DDE_INITIATE and WM_TIMER messages.
void dispatchDdeMessages(void* window);
void dispatchTimerMessages(void* window);
