#include "startup/version_stamp.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/byte_order.h"
#include "startup/build_identity.h"

#define STAMP_MARKER "@(#)"
#define MAKER_PREFIX "sam3flash developers, "

namespace {

constexpr size_t kStampBytes = 384;
constexpr int kTextOffset = sizeof(STAMP_MARKER) - 1;
constexpr int kVersionOffset = sizeof(STAMP_MARKER MAKER_PREFIX) - 1;
constexpr size_t kTemplateBytes = kStampBytes - kTextOffset;
static_assert(kVersionOffset == 26 && kTemplateBytes == 380);

// A text that is too long is cut.
template <size_t Bytes>
constexpr std::array<char, Bytes> padded(std::string_view text) {
  std::array<char, Bytes> field{};
  for (size_t i = 0; i + 1 < Bytes; ++i) field[i] = i < text.size() ? text[i] : ' ';
  return field;
}

struct version_stamp {
  constexpr version_stamp(std::string_view stampText, std::string_view templateText)
      : stamp(padded<kStampBytes>(stampText)), stampTemplate(padded<kTemplateBytes>(templateText)) {}

  std::array<char, kStampBytes> stamp;
  std::array<char, kTemplateBytes> stampTemplate;
};

constexpr version_stamp kProduct(STAMP_MARKER MAKER_PREFIX BUILD_VERSION " " BUILD_PRODUCT,
                                 MAKER_PREFIX "Version " BUILD_RELEASE " " BUILD_PRODUCT);
constexpr version_stamp kCustomer(STAMP_MARKER "[Customer version stamp space]",
                                  "[Customer version stamp space]");
constexpr version_stamp kDirectory(STAMP_MARKER "[Directory] " BUILD_DIRECTORY, "[Directory]");
constexpr version_stamp kVcInfo(STAMP_MARKER "[VCInfo] " BUILD_VCINFO, "[VCInfo]");

// Big-endian, and word 0 comes last.
constexpr std::array<uint32_t, 10> kTimeWords = {0, 0, 0, 0, 0, 0, 0, 0, 0, gen_bswap32(BUILD_TIME)};

// Hides from the compiler which object this is, so that the bytes of the file are read at run time.
template <typename T>
const T& asInFile(const T& object) {
  const T* volatile address = &object;
  return *address;
}

const char* readStamp(const version_stamp& built, int kind, int patchedOffset = kTextOffset) {
  const auto& [stamp, stampTemplate] = asInFile(built);
  if (kind == kStampIfPatched) {
    return version_stamp_if_patched(stamp.data(), stampTemplate.data(), patchedOffset);
  }
  return stamp.data() + (kind == kStampText ? kTextOffset : 0);
}

}  // namespace

const char* versionStampProduct(int kind) {
  return kind == kStampVersion ? gen_version_stamp() + kVersionOffset
                               : readStamp(kProduct, kind, kVersionOffset);
}

const char* version_stamp_customer(int kind) { return readStamp(kCustomer, kind); }

const char* version_stamp_directory(int kind) { return readStamp(kDirectory, kind); }

const char* version_stamp_vcinfo(int kind) { return readStamp(kVcInfo, kind); }

const char* gen_version_stamp() { return readStamp(kProduct, kStampWhole); }

// The whole width is compared, NULs included. A NUL in the stamp where the template differs cuts the stamp
// short, which changes it only when the template has more than padding from there on.
const char* version_stamp_if_patched(const char* stamp, const char* stampTemplate, int offset) {
  const std::string_view text(stamp + kTextOffset, kTemplateBytes - 1);
  const std::string_view original(stampTemplate, kTemplateBytes - 1);
  const auto [inText, inOriginal] = std::ranges::mismatch(text, original);
  if (inText == text.end()) return nullptr;
  const bool cutAtPadding = *inText == '\0' && std::all_of(inOriginal, original.end(),
                                                           [](char c) { return c == ' ' || c == '\0'; });
  return cutAtPadding ? nullptr : stamp + offset;
}

int64_t version_stamp_word(int index) {
  if (index < 0 || index >= std::ssize(kTimeWords)) return -1;
  return gen_bswap32(asInFile(kTimeWords).rbegin()[index]);
}

void gen_init_qel(const char*, int) {}

void gen_destruct_qel() {}
