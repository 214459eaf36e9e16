// Opening things with the user's own programs. Results, and the text that `error` receives on failure unless
// it is null, are new texts that belong to the caller.
#pragma once

// The command that the registry has for HTML files, or null.
char* ut_default_browser(char** error);

// That command with `target` in place of its "%1", or else behind it.
char* ut_browser_command_line(const char* target, char** error);

// Starts the browser and leaves it running. `target` stays within one argument, whatever it holds.
bool ut_launch_browser(const char* target, char** error);

// Has the shell open the file.
bool ut_shell_open(const char* file);
