// Reading, writing and positioning of open files. The gen_safe_ functions report their failures; `path`
// only serves the message and may be null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Return the number of items, or -1 for a null buffer. Only a read of no item at all is reported.
int gen_safe_fread(const char* path, void* buffer, int size, int count, FILE* stream);
int64_t gen_safe_fread64(const char* path, void* buffer, int64_t size, int64_t count, FILE* stream);

// Reads one block into `buffer`, or into a new one when that is null, and returns it even after a failure.
void* gen_read_alloc(const char* path, FILE* stream, void* buffer, int size);

int gen_safe_fwrite(const char* path, const void* data, int size, int count, FILE* stream);
int64_t gen_safe_fwrite64(const char* path, const void* data, int64_t size, int64_t count, FILE* stream);

// `label` says what kind of file it is, and may be null.
int gen_safe_fclose(const char* path, const char* label, FILE* stream);

// A failure ends the process.
int gen_safe_fseek(const char* path, FILE* stream, int offset, int whence);
int gen_safe_fseek64(const char* path, FILE* stream, int64_t offset, int whence);

// A count beyond 32 bits is reported, and its low half is used.
int gen_read(int descriptor, void* buffer, size_t count);
int gen_write(int descriptor, const void* data, size_t count);

int64_t gen_ftell(FILE* stream);
int gen_fseek(FILE* stream, int64_t offset, int whence);
int64_t gen_lseek64(int descriptor, int64_t offset, int whence);

// Closes nothing, and returns 0, for null and while the process exits.
int gen_fclose(FILE* stream);

constexpr size_t kFileBlockBytes = 8192;

// Reads until the buffer is full or the file ends; -1 on failure. A call that fails with EINVAL, as network
// drives do now and then, is repeated a few times.
int64_t readFully(int descriptor, void* buffer, size_t size);

// Copies what is left of `source`, with the same patience. False when a read or a write fails.
bool copyDescriptor(int source, int target);
