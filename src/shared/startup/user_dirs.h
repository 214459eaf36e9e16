// Where a user keeps personal configuration. The paths are cached and stay the library's. With `create`
// the directory is made; when that fails, *error (if given) is a new text, and otherwise null.
#pragma once

// QEL_VAL_CFG_DIR, or else "QEL" in the user's application data. A value of the variable that the code page
// lacks a character of is reported, and counts as none.
const char* gen_getuserconfigdir(bool create, char** error);

// Its subdirectory for this major version.
const char* gen_getuserversionconfigdir(bool create, char** error);

// Replaces the directory; after null it is looked for again. Paths returned before are no longer valid.
void gen_set_user_config_dir(const char* dir);
