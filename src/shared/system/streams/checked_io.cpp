/*
 * Wraps the run time's stream and descriptor calls in two layers. The thin ones widen offsets to
 * 64 bits and keep counts within 32; the gen_safe_ ones call them or the stream functions and
 * report what fails. readFully and copyDescriptor build whole transfers from the thin calls,
 * repeating those that fail with EINVAL.
 */
#include "system/streams/checked_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/exit.h"
#include "core/memory.h"
#include "core/messages.h"
#include "text/concat.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

constexpr int kMaxTransferAttempts = 10;
constexpr size_t kMaxTransferBytes = 1 << 24;

// A size or count of zero or less skips fread, which would take a negative one as a huge unsigned
// number, and is reported like a read that brings nothing.
int64_t readItems(const char* path, void* buffer, int64_t size, int64_t count, FILE* stream) {
  const size_t items = size > 0 && count > 0 ? std::fread(buffer, size, count, stream) : 0;
  if (items == 0) gen_perror(path ? "Error reading from '%s'" : "Error reading from file", path);
  return static_cast<int64_t>(items);
}

// Makes at most kMaxTransferAttempts calls. Success, zero included, or an errno other than EINVAL
// ends the loop at once; after the last attempt the failure is returned as it is.
template <typename Transfer>
int transferPatiently(Transfer transfer) {
  for (int attempt = 1;; ++attempt) {
    const int result = transfer();
    if (result >= 0 || errno != EINVAL || attempt == kMaxTransferAttempts) return result;
  }
}

}  // namespace

int gen_safe_fread(const char* path, void* buffer, int size, int count, FILE* stream) {
  if (buffer) return static_cast<int>(readItems(path, buffer, size, count, stream));
  gen_error("internal: null buffer passed to gen_safe_fread");
  return -1;
}

int64_t gen_safe_fread64(const char* path, void* buffer, int64_t size, int64_t count, FILE* stream) {
  if (buffer) return readItems(path, buffer, size, count, stream);
  gen_error("internal: null buffer passed to gen_safe_fread64");
  return -1;
}

void* gen_read_alloc(const char* path, FILE* stream, void* buffer, int size) {
  if (!buffer) buffer = gen_alloc_array<char>(std::max(size, 1));
  // The whole size is one item, so a block cut short counts as none and is reported.
  readItems(path, buffer, size, 1, stream);
  return buffer;
}

int gen_safe_fwrite(const char* path, const void* data, int size, int count, FILE* stream) {
  return static_cast<int>(gen_safe_fwrite64(path, data, size, count, stream));
}

int64_t gen_safe_fwrite64(const char* path, const void* data, int64_t size, int64_t count, FILE* stream) {
  const auto items = static_cast<int64_t>(size > 0 && count > 0 ? std::fwrite(data, size, count, stream) : 0);
  if (items < count) gen_perror(path ? "Error writing to '%s'" : "Error writing to file", path);
  return items;
}

int gen_safe_fclose(const char* path, const char* label, FILE* stream) {
  // The name is built before the stream is closed, so that no allocation comes between a failed
  // gen_fclose and gen_perror.
  const GenPtr<char> name(label ? gen_strcat4(label, " '", path, "'") : gen_strdup(orEmpty(path)));
  if (!stream) {
    gen_error("Attempt to close NULL file %s", name.get());
    return -1;
  }
  const int result = gen_fclose(stream);
  if (result != 0) gen_perror("Error closing %s", name.get());
  return result;
}

int gen_safe_fseek(const char* path, FILE* stream, int offset, int whence) {
  if (gen_fseek(stream, offset, whence) == 0) return 0;
  gen_perror_exit(kFailureExitCode, path ? "seek failed to %d in '%s'" : "seek failed to %d in file", offset,
                  path);
}

int gen_safe_fseek64(const char* path, FILE* stream, int64_t offset, int whence) {
  if (gen_fseek(stream, offset, whence) == 0) return 0;
  gen_perror_exit(kFailureExitCode,
                  path ? "seek failed to 0x%I64x in '%s'" : "seek failed to 0x%I64x in file", offset, path);
}

int gen_read(int descriptor, void* buffer, size_t count) {
  if (count > UINT32_MAX) gen_error("gen_read(): count exceeds unsigned 32-bit range");
  return static_cast<int>(read(descriptor, buffer, static_cast<uint32_t>(count)));
}

int gen_write(int descriptor, const void* data, size_t count) {
  if (count > UINT32_MAX) gen_error("gen_write(): count exceeds unsigned 32-bit range");
  return static_cast<int>(write(descriptor, data, static_cast<uint32_t>(count)));
}

int64_t gen_ftell(FILE* stream) { return ftello64(stream); }

int gen_fseek(FILE* stream, int64_t offset, int whence) { return fseeko64(stream, offset, whence); }

int64_t gen_lseek64(int descriptor, int64_t offset, int whence) {
  return lseek64(descriptor, offset, whence);
}

int gen_fclose(FILE* stream) { return stream && !gen_exiting ? std::fclose(stream) : 0; }

int64_t readFully(int descriptor, void* buffer, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    // Each request is at most 16 MiB, so its count fits an int: 40 MiB is asked for as 16, 16 and
    // 8. A short read only moves `filled` on.
    const size_t wanted = std::min(size - filled, kMaxTransferBytes);
    const int count =
        transferPatiently([&] { return gen_read(descriptor, static_cast<char*>(buffer) + filled, wanted); });
    // What was read before the failure is in the buffer, but its length is not told.
    if (count < 0) return -1;
    if (count == 0) break;
    filled += count;
  }
  return static_cast<int64_t>(filled);
}

bool copyDescriptor(int source, int target) {
  char block[kFileBlockBytes];
  for (;;) {
    const int64_t count = readFully(source, block, sizeof block);
    // Zero comes only at the end of the file: 20000 bytes arrive as 8192, 8192 and 3616, and the
    // next call gives 0.
    if (count <= 0) return count == 0;
    // A write that takes only part of the block counts as a failure; the rest is not tried again.
    if (transferPatiently([&] { return gen_write(target, block, count); }) != count) return false;
  }
}
