#include "text/gadr.h"

#include <iterator>
#include <utility>

#include "core/messages.h"

namespace {

struct ModeInfo {
  const char* name;
  int bytes;
  int segmentBytes;
  uint8_t encoding;
  const char* formatWarning;
};

// Indexed by GadrMode.
constexpr ModeInfo kModes[] = {
    {"16bit", 2, 0, 2, "gadr: invalid 16bit address format"},
    {"16bit-16seg", 2, 2, 66, "gadr: invalid 16bit_16seg address format"},
    {"32bit", 4, 0, 4, "gadr: invalid 32bit address format"},
    {"64bit", 8, 0, 8, nullptr},
};

int currentMode = kGadr32Bit;

bool isKnownMode(int mode) { return mode >= 0 && mode < std::ssize(kModes); }

template <typename Predicate>
int findMode(Predicate matches, const char* error) {
  for (int mode = 0; isKnownMode(mode); ++mode) {
    if (matches(kModes[mode])) return mode;
  }
  gen_error(error);
  return kGadr32Bit;
}

bool fitsMode(const gadr* a) {
  if (gadr_is_mode_64bit() || gadr_to_u64(a) == kNoAddress) return true;
  return a->high == 0 && (!gadr_is_mode_16bit() || segmentOf(a) == 0 || a->low == UINT32_MAX);
}

}  // namespace

int gadr_set_mode(int mode) { return std::exchange(currentMode, mode); }

int gadr_get_mode() { return currentMode; }

uint64_t arithmeticMask() {
  if (isOffsetMode()) return UINT16_MAX;
  return gadr_is_mode_64bit() ? UINT64_MAX : UINT32_MAX;
}

uint64_t valueMask() { return gadr_is_mode_16bit_16seg() ? UINT32_MAX : arithmeticMask(); }

const char* adr_name_from_mode(int mode) {
  if (isKnownMode(mode)) return kModes[mode].name;
  gen_error("[adr_name_from_mode]: unknown mode!");
  return "unknown";
}

int gadr_get_mode_for_adr_byte_size(int bytes, int segmentBytes) {
  return findMode(
      [&](const ModeInfo& mode) { return mode.bytes == bytes && mode.segmentBytes == segmentBytes; },
      "[gadr_get_mode_for_adr_byte_size]: bad adr parameters");
}

int gadr_encoding_from_mode(int mode) {
  if (isKnownMode(mode)) return kModes[mode].encoding;
  gen_error("[gadr_encoding_from_mode]: unknown mode!");
  return kModes[kGadr32Bit].encoding;
}

int gadr_mode_from_encoding(uint8_t encoding) {
  return findMode([&](const ModeInfo& mode) { return mode.encoding == encoding; },
                  "[gadr_mode_from_encoding]: unknown mode!");
}

void gadr_sign_extend(gadr* a) {
  if (gadr_is_mode_64bit() && a->high == 0 && a->low > INT32_MAX) a->high = UINT32_MAX;
}

bool gadr_is_invalid(const gadr* a) { return activeBits(a) == arithmeticMask(); }

bool gadr_is_valid(const gadr* a) { return !gadr_is_invalid(a); }

bool gadr_is_zero(const gadr* a) {
  return a->high == 0 && (gadr_is_mode_16bit_16seg() ? offsetOf(a) : a->low) == 0;
}

bool gadr_is_nonzero(const gadr* a) { return !gadr_is_zero(a); }

bool gadr_is_zero_or_invalid(const gadr* a) {
  return gadr_is_invalid(a) || (a->low == 0 && activeBits(a) == 0);
}

bool gadr_is_nonzero_valid(const gadr* a) { return gadr_is_valid(a) && activeBits(a) != 0; }

bool gadr_check_format(gadr* a, bool report) {
  if (fitsMode(a)) return true;
  a->high = 0;
  if (report) gen_warning(kModes[isOffsetMode() ? currentMode : kGadr32Bit].formatWarning);
  return false;
}
