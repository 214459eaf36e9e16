// Telling what a stream holds from its next bytes. The stream's position stays as it was.
#pragma once

#include <cstdio>

enum GenArchiveKind : int {
  kArchiveUnknown = 0,  // only begins like an archive
  kArchiveNone = 1,
  kArchiveCommon = 2,
  kArchiveAiaff = 3,
  kArchiveElf = 4,
  kArchive64 = 5,
  kArchiveDamaged = 6,  // its line ends were converted
};

// Reports a damaged archive under `name`, which may be null.
GenArchiveKind gen_archive_kind(FILE* stream, const char* name);

bool gen_stream_is_elf(FILE* stream);
