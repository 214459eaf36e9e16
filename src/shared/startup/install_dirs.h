// Where the installed product keeps its files. Everything follows from the program's directory, which
// marker files may redirect; a development tree has a layout of its own. A `const char*` result is cached
// and stays the library's, a `char*` is the caller's. Both are null when the directory is not known.
#pragma once

enum class InstallType : int {
  None = 0,  // ends a list
  Tools = 2,
  SecondTools = 3,  // found like Tools, but cached apart
  Ide = 4,
};

// Any other type than the three gives null and, once, a warning.
const char* gen_getinstalldir(InstallType type);
const char* gen_getinstallconfigdir(InstallType type);
const char* gen_getsitedefaultconfigdir(InstallType type);
inline constexpr auto& gen_getdefaultsdir = gen_getsitedefaultconfigdir;

// The IDE's configuration directory.
const char* gen_getinternalconfigdir();

const char* gen_gettargetdir();

// Forgets the user's directories, the IDE's configuration and defaults directories and the target
// directory. Texts returned for them before are no longer valid.
void gen_reset_config_dirs();

bool gen_is_rtos_install();

// Tells an RTOS install where its tools are. Once that is settled, only says whether `dir` is the place.
bool gen_set_rtos_installdir(const char* dir);

// Whether the defaults directory beside the program holds ".ide_sequence".
bool gen_has_ide_sequence();

// The name of the directory that holds this host's programs.
constexpr const char* gen_host_os_name() { return "win64"; }

constexpr const char* gen_redirect_tools_env_name() { return "QEL_REDIRECT_TOOLS_PATH"; }

// The directory that the file ".redirect_tools" in `dir` names; null without that file. Unless it is
// ignored, the variable named above overrides the file's content: not when the code page lacks a character
// of its value, which is then reported.
char* gen_read_redirect_tools(const char* dir, bool ignoreEnvironment);

// The path of a tool in `dir` or, for null, in the tools install.
char* gen_tools_path(const char* name, const char* dir, bool preferHost64);

// The program's directory: alone, joined with `name`, and joined with the program's name.
const char* gen_progdir();
char* gen_progdir_file(const char* name);
const char* gen_progdir_progname();
