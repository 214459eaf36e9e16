// Copying, moving and comparing whole files. A copy or a move returns 0, or -1 with errno set. A copy that
// fails half-way removes its target, and a file that is copied or moved onto itself stays as it is.
#pragma once

int gen_copy_contents(const char* from, const char* to);

// These copy the permissions as well. The last one removes a target that it cannot write to.
int gen_copy_file(const char* from, const char* to);
inline int gen_copy_file_mode(const char* from, const char* to) { return gen_copy_file(from, to); }
int gen_copy_file_replace(const char* from, const char* to);

// Replaces `to`, which a failure leaves as it was. Neither may be a directory.
int gen_rename(const char* from, const char* to);

// The same in one step, where the system has transactions.
int gen_rename_transacted(const char* from, const char* to);

// Renames, or else copies and removes.
int gen_move_file(const char* from, const char* to);

// Moves the files with that extension, or all for "*", and always returns 0.
int gen_move_files(const char* fromDir, const char* toDir, const char* extension);

// 0 for equal contents, 1 for different ones, -1 on failure. A file that cannot be opened is reported.
int gen_files_differ(const char* a, const char* b);
