#include "text/gadr_text.h"

#include <algorithm>

#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scratch.h"
#include "text/compare.h"
#include "text/hex.h"
#include "text/numbers.h"

namespace {

constexpr int kWordBytes = 4;
constexpr int kWordDigits = 8;
constexpr int kScratchSlots = 8;
constexpr size_t kPrintBytes = 32;

// Appends the digits of up to one word to `value`, and returns how many there were.
int readWord(const char*& text, uint64_t& value) {
  int digits = 0;
  for (; digits < kWordDigits && gen_hex_value(*text) >= 0; ++digits) {
    value = value << 4 | gen_hex_value(*text++);
  }
  return digits;
}

// Returns the end of the digits, or null when one word would hold them. Like a number that is too large
// for 32 bits, a high word that overflows becomes all ones.
const char* parseTwoWords(gadr* a, const char* text, char separator) {
  uint64_t value = 0;
  size_t digits = 0;
  bool overflow = false;
  const char* end = nullptr;
  for (; gen_hex_value(*text) >= 0 || *text == separator; ++text) {
    if (gen_hex_value(*text) < 0) continue;
    overflow |= value > UINT64_MAX >> 4;
    value = value << 4 | gen_hex_value(*text);
    if (++digits > kWordDigits) end = text + 1;
  }
  gadr_from_u64(a, value);
  if (overflow) a->high = UINT32_MAX;
  return end;
}

uint32_t lowBytes(uint32_t word, int bytes) { return word & (UINT32_MAX >> 8 * (kWordBytes - bytes)); }

template <typename... Words>
const char* printScratch(const char* format, Words... words) {
  auto* out = static_cast<char*>(gen_scratch_buffer(kScratchSlots, kPrintBytes));
  gen_snprintf(out, kPrintBytes, format, words...);
  return out;
}

}  // namespace

const char* gadr_parse(gadr* a, const char* text, char separator) {
  if (!text) {
    gadr_set_invalid(a);
    return nullptr;
  }
  const char* end =
      gen_strprefix(text, "0x") ? parseTwoWords(a, text + 2, separator ? separator : '_') : nullptr;
  if (!end) gadr_from_u32(a, gen_strtoul_int(text, &end, 0));
  return end;
}

const char* gadr_scan_digits(const char* text, uint32_t* low, uint32_t* high) {
  text = skipNumberPadding(text);
  if (hasHexPrefix(text)) text += 2;
  uint64_t value = 0;
  if (readWord(text, value) == kWordDigits) {
    if (*text == '_') ++text;
    readWord(text, value);
  }
  *low = static_cast<uint32_t>(value);
  *high = static_cast<uint32_t>(value >> 32);
  return text;
}

const char* gadr_scan(const char* text, unsigned scale, gadr* a) {
  const char* end = gadr_scan_digits(text, &a->low, &a->high);
  if (!gadr_is_mode_64bit()) {
    gadr_from_u64(a, (a->low / std::max(scale, 1U)) & arithmeticMask());
  } else if (scale != 1) {
    gen_error("[gadr_scan]: illegal scale factor");
  }
  return end;
}

bool gadr_scan_cursor(const char** cursor, int scale, gadr* a) {
  const char* start = *cursor;
  *cursor = gadr_scan(start, scale, a);
  return *cursor != start;
}

void gadr_format(const gadr* a, char* out, int bytes, char separator) {
  const char joint[] = {separator, '\0'};
  if (bytes <= kWordBytes && a->high != 0) {
    gen_snprintf(out, kGadrTextBytes, "0x%x%s%08x", a->high, joint, a->low);
  } else if (bytes == 0) {
    gen_snprintf(out, kGadrTextBytes, "%#x", a->low);
  } else if (bytes > 0 && bytes <= kWordBytes) {
    gen_snprintf(out, kGadrTextBytes, "0x%0*x", 2 * bytes, lowBytes(a->low, bytes));
  } else {
    const int highBytes = bytes < 0 ? kWordBytes : std::min(bytes - kWordBytes, kWordBytes);
    gen_snprintf(out, kGadrTextBytes, "0x%0*x%s%08x", 2 * highBytes, lowBytes(a->high, highBytes), joint,
                 a->low);
  }
}

const char* gadr_format_scratch(const gadr* a, int bytes, char separator) {
  auto* out = static_cast<char*>(gen_scratch_buffer(kScratchSlots, kGadrTextBytes));
  gadr_format(a, out, bytes, separator);
  return out;
}

const char* gadr_text(const gadr* a, int bytes, char separator) {
  return bytes == 0 && gadr_to_u64(a) == 0 ? "0x0" : gadr_format_scratch(a, bytes, separator);
}

char* gadr_format_alloc(const gadr* a, int bytes) {
  char* out = gen_alloc_array<char>(kGadrTextBytes);
  gadr_format(a, out, bytes, '\0');
  return out;
}

const char* gadr_print(const gadr* a) {
  if (gadr_is_mode_64bit()) return printScratch("0x%08x_%08x", a->high, a->low);
  const auto value = static_cast<uint32_t>(a->low & valueMask());
  return printScratch(isOffsetMode() && value <= UINT16_MAX ? "0x%04x" : "0x%08x", value);
}

const char* gadr_print_short(const gadr* a) {
  if (gadr_is_mode_64bit() && a->high != 0) return printScratch("0x%x_%08x", a->high, a->low);
  return printScratch("0x%x", static_cast<uint32_t>(a->low & valueMask()));
}
