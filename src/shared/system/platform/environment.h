// The process's environment, in which an empty variable counts as one that is not set.
#pragma once

// The value stays valid until the variable is next changed.
const char* gen_getenv(const char* name, const char* defaultValue);

// Null for a variable that is not set, and for a null or empty name.
const char* gen_getenv_opt(const char* name);

// A null or empty value removes the variable. False for a name that no variable can have.
bool gen_setenv(const char* name, const char* value);
