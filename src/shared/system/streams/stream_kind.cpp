/*
 * Peeks at the next bytes of a stream, puts the position back and compares them with known first
 * lines of archives or with the ELF mark. A null or empty stream gives no bytes, and so
 * kArchiveNone or false.
 */
#include "system/streams/stream_kind.h"

#include <string>
#include <string_view>

#include "core/messages.h"
#include "system/streams/checked_io.h"

namespace {

struct ArchiveMagic {
  std::string_view line;  // without its line feed
  GenArchiveKind kind;
};

constexpr ArchiveMagic kArchiveMagics[] = {
    {"!<arch>", kArchiveCommon},
    {"<aiaff>", kArchiveAiaff},
    {"!<elfa>", kArchiveElf},
    {"!<arch64>", kArchive64},
};

// The longest line, "!<arch64>", has 9 characters, and CR LF adds 2.
constexpr size_t kLongestMagicBytes = 11;
constexpr size_t kTellingBytes = 4;

std::string peek(FILE* stream, size_t count) {
  if (!stream) return {};
  const int64_t position = gen_ftell(stream);
  std::string bytes(count, '\0');
  // A stream that ends early gives a shorter text, which then fails the comparisons.
  bytes.resize(std::fread(bytes.data(), 1, count, stream));
  // Seeking also clears the end-of-file mark that a short read sets.
  gen_fseek(stream, position, SEEK_SET);
  return bytes;
}

GenArchiveKind kindOf(std::string_view start) {
  GenArchiveKind kind = kArchiveNone;
  for (const ArchiveMagic& magic : kArchiveMagics) {
    // A telling start is remembered while the other rows are tried: "!<archive" ends as
    // kArchiveUnknown, "!<arch>" with LF returns kArchiveCommon, and with CR LF kArchiveDamaged.
    if (start.starts_with(magic.line.substr(0, kTellingBytes))) kind = kArchiveUnknown;
    if (!start.starts_with(magic.line)) continue;
    const std::string_view lineEnd = start.substr(magic.line.size());
    if (lineEnd.starts_with("\n")) return magic.kind;
    if (lineEnd.starts_with("\r\n")) return kArchiveDamaged;
  }
  return kind;
}

}  // namespace

GenArchiveKind gen_archive_kind(FILE* stream, const char* name) {
  const GenArchiveKind kind = kindOf(peek(stream, kLongestMagicBytes));
  if (kind == kArchiveDamaged) {
    gen_error(
        "archive file '%s' has had carriage-returns (\\r)\n"
        "\tinserted before new-lines (\\n) and is unusable.\n"
        "\tNOTE: This can be caused by some Windows archive managers, which\n"
        "\tcan corrupt binary files unless automatic CR/LF conversion is\n"
        "\texplicitly disabled.\n",
        name ? name : "<unknown>");
  }
  return kind;
}

bool gen_stream_is_elf(FILE* stream) {
  // The escape is octal, which ends after three digits; a hexadecimal one would take the E as a
  // digit.
  constexpr std::string_view kElfMagic = "\177ELF";
  return peek(stream, kElfMagic.size()) == kElfMagic;
}
