// Permissions, as the usual octal bits. Only the owner's write bit has an effect on this platform.
// Each function returns the permissions from before the change, or 0 when it cannot read them.
#pragma once

constexpr int kAllPermissions = 0777;
constexpr int kEveryoneReadsAndWrites = 0666;
constexpr int kOwnerReadsAndWrites = 0600;
constexpr int kUserDirectoryMode = 0755;

// A `*mode` of 0 is replaced by the file's permissions, or by 0664 when they cannot be read.
int gen_get_mode(const char* path, int* mode);

// These start from `mode`, or from what gen_get_mode gives when that is 0.
int gen_chmod_del_read(const char* path, int mode);
int gen_chmod_del_write(const char* path, int mode);
int gen_chmod_add_read(const char* path, int mode);
int gen_chmod_add_write(const char* path, int mode);
int gen_chmod_add_rw(const char* path, int mode);
int gen_chmod_owner_write(const char* path, int mode);
int gen_chmod_add_exec(const char* path);

// Gives `to` the permissions of `from`, and returns those.
int gen_copy_mode(const char* to, const char* from);

// Puts back what one of these functions returned. Leaves errno as it was.
void restoreMode(const char* path, int mode);
