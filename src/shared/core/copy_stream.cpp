#include "core/copy_stream.h"

#include <algorithm>

int gen_copy_stream(FILE* source, FILE* destination, int64_t count) {
  const bool toEnd = count < 0;
  char chunk[1024];
  for (auto left = static_cast<uint64_t>(count); left != 0;) {
    const size_t got = std::fread(chunk, 1, std::min<uint64_t>(left, sizeof chunk), source);
    if (got == 0) return toEnd && !std::ferror(source) ? 0 : kCopySourceEnded;
    if (std::fwrite(chunk, 1, got, destination) != got) return kCopyWriteFailed;
    if (!toEnd) left -= got;
  }
  if (count % 2 != 0) std::fgetc(source);
  return 0;
}
