#include "system/files/mapped_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "core/memory.h"
#include "system/files/viewpath.h"
#include "system/streams/scoped_handles.h"

namespace {

uint64_t allocationGranularity() {
  static const DWORD granularity = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
  }();
  return granularity;
}

DWORD highHalf(uint64_t value) { return static_cast<DWORD>(value >> 32); }
DWORD lowHalf(uint64_t value) { return static_cast<DWORD>(value); }

struct Rights {
  DWORD protection;
  DWORD access;
};

Rights rightsFor(bool readOnly, bool copyOnWrite) {
  // Together with FILE_MAP_WRITE, the system would ignore FILE_MAP_COPY and write through.
  if (copyOnWrite) return {PAGE_WRITECOPY, FILE_MAP_COPY};
  if (readOnly) return {PAGE_READONLY, FILE_MAP_READ};
  return {PAGE_READWRITE, FILE_MAP_READ | FILE_MAP_WRITE};
}

}  // namespace

void* gen_map_file(const char* path, uint64_t size, uint64_t offset, bool readOnly, bool copyOnWrite,
                   gen_map_record** record) {
  *record = nullptr;
  // In text mode, opening for writing would cut a final Ctrl-Z off the file.
  const ScopedDescriptor file(gen_vopen(path, (readOnly || copyOnWrite ? O_RDONLY : O_RDWR) | kOpenBinary));
  if (!file) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.get()));
  return gen_map_file_handle(handle, size, offset, readOnly, copyOnWrite, record);
}

void* gen_map_file_handle(void* handle, uint64_t size, uint64_t offset, bool readOnly, bool copyOnWrite,
                          gen_map_record** record) {
  *record = nullptr;
  const uint64_t end = offset + size;
  if (handle == INVALID_HANDLE_VALUE || end < offset) return nullptr;

  const Rights rights = rightsFor(readOnly, copyOnWrite);
  const ScopedHandle mapping(
      CreateFileMappingA(handle, nullptr, rights.protection, highHalf(end), lowHalf(end), nullptr));
  if (!mapping) return nullptr;

  const uint64_t lead = offset % allocationGranularity();
  const uint64_t start = offset - lead;
  void* base = MapViewOfFile(mapping.get(), rights.access, highHalf(start), lowHalf(start), lead + size);
  if (!base) return nullptr;

  *record = gen_alloc_array<gen_map_record>(1);
  **record = {lead + size, base};
  return static_cast<char*>(base) + lead;
}

int gen_unmap_file(gen_map_record* record) {
  const GenPtr<gen_map_record> owner(record);
  return record && UnmapViewOfFile(record->base) ? 0 : -1;
}
