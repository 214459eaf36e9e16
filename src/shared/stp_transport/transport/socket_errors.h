// What Winsock's error numbers mean to a transport.
#pragma once

// The static status text of a failed connect, send and receive.
const char* connectErrorText(int error);
const char* writeErrorText(int error);
const char* readErrorText(int error);

// Whether a shutdown failed only because there was no connection left to shut down.
bool meansNoConnection(int error);
