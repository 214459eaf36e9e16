// Files seen as memory.
#pragma once

#include <cstdint>

struct gen_map_record {
  uint64_t size;  // of the whole view, which begins at a multiple of the allocation granularity
  void* base;
};

// Return the address of the byte at `offset` and a record for gen_unmap_file, or null in both.
// A copy-on-write view can always be written to, and never changes the file.
void* gen_map_file(const char* path, uint64_t size, uint64_t offset, bool readOnly, bool copyOnWrite,
                   gen_map_record** record);
void* gen_map_file_handle(void* handle, uint64_t size, uint64_t offset, bool readOnly, bool copyOnWrite,
                          gen_map_record** record);

// Releases the view and the record. Returns 0 or -1.
int gen_unmap_file(gen_map_record* record);
