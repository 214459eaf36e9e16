// The system's answers about names, in the code page and as long as they are. The system gives them in its
// own characters; where the code page lacks one, its ANSI calls write a look-alike ("best fit": U+FF02 as a
// quote, U+FF3C as a backslash), which would name another file or end a quoted part of a line. So each name
// here is taken in the system's characters and converted exactly, or refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// `name`, which the system gave, in the code page; nothing, after an error that names it, when the page
// lacks one of its characters.
std::optional<std::string> exactName(std::wstring_view name);

// The value of an environment variable in the system's characters; empty when it is not set. For a variable
// that names files or folders, such as PATH or TMP, where gen_getenv may give a look-alike (see also
// nameInVariable).
std::wstring systemVariable(const char* name);

// Whether `path` names a file, not a folder. Asked in the system's characters, so that a name of MAX_PATH
// characters or more, in the long form, is found too.
bool isSystemFile(std::string_view path);
bool isSystemFile(const std::wstring& path);

// Whether the two names open to one file or folder: the same number on the same volume. Their texts cannot
// tell, for a link, or for a short name, which may be another folder's. False when either cannot be opened,
// and on a file system that numbers no file.
bool isSameSystemFile(const std::wstring& a, const std::wstring& b);

// The current folder in the system's characters, which name it whatever the code page lacks; empty when the
// system gives none.
std::wstring systemCurrentFolder();

// The current folder by its full name, or where that has a character that the code page lacks, by its short
// name when that opens to the same folder; nothing, after an error that names the folder, when neither
// serves.
std::optional<std::string> systemCurrentDirectory();

// The full form of `path`, also one of MAX_PATH characters or more; empty when the system has none, and
// after an error when it has no exact form (see exactName).
std::string systemFullPath(const char* path);
std::wstring systemFullPath(std::wstring_view path);

// The file that the system's search path holds for `name`, tried with `extension` when the name has none;
// empty when there is none, and after an error when it has no exact form.
std::string systemSearchPath(const char* name, const char* extension);
// The same along `folders`, a list of them such as PATH holds, in place of the system's search path; empty
// when there are none.
std::string systemSearchPath(const char* name, const char* extension, const std::wstring& folders);
