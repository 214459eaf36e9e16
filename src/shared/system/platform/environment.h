// The process's environment, in which an empty variable counts as one that is not set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value stays valid until the variable is next changed.
const char* gen_getenv(const char* name, const char* defaultValue);

// Null for a variable that is not set, and for a null or empty name.
const char* gen_getenv_opt(const char* name);

// Whether a variable can have `name`: one that is not empty and holds a '=' only as its first character, as
// the system's own ("=C:") do. Anywhere else a '=' would end the name and begin the value.
bool isVariableName(std::string_view name);

// A null or empty value removes the variable. False for a name that no variable can have.
bool gen_setenv(const char* name, const char* value);

// The same with a value in the system's characters, which the variable then holds unchanged.
bool setSystemVariable(const char* name, std::wstring_view value);

// Puts `element` in front of a ';'-separated list such as PATH, or makes it the list when there is none. The
// elements already listed stay in the system's characters.
bool prependToVariable(const char* name, const char* element);

// For a variable that names files or folders: its value read in the system's characters, since gen_getenv
// gives a look-alike for a character that the code page lacks. Nothing when it is not set, and after an
// error that names the value when the code page lacks one of its characters.
std::optional<std::string> nameInVariable(const char* name);

// The elements of such a ';'-separated list, PATH for one, in order and empty ones included. An element
// that the code page lacks a character of is left out, after the error.
std::vector<std::string> namesInVariable(const char* name);
