/*
 * Turns text into integers. For the 64-bit functions, readNumber collects magnitude, sign and an
 * overflow flag, and each caller then fits these into its own range and sets ERANGE. The 32-bit
 * functions go through the C library instead and keep the low 32 bits of its result.
 */
#include "text/numbers.h"

#include <cerrno>
#include <cstdlib>

#include "core/exit.h"
#include "text/characters.h"

namespace {

constexpr int kLargestBase = 36;

struct Number {
  uint64_t magnitude = 0;
  bool negative = false;
  bool overflow = false;

  // Subtracting from unsigned zero wraps, so "-1" gives gen_strtoull the largest value.
  uint64_t bits() const { return negative ? 0 - magnitude : magnitude; }
};

// A character that is no digit gets a value that is too large for every base.
int digitValue(char c) {
  if (isDigitAscii(c)) return c - '0';
  return isLetterAscii(c) ? toLowerAscii(c) - 'a' + 10 : kLargestBase;
}

Number readNumber(const char* text, const char** end, int base) {
  Number number;
  // Set first, so that an exit without digits leaves the start of the text, before any padding or
  // sign.
  if (end) *end = text;
  if (base != 0 && (base < 2 || base > kLargestBase)) {
    errno = EINVAL;
    return number;
  }

  text = skipNumberPadding(text);
  if (*text == '-' || *text == '+') number.negative = *text++ == '-';
  if ((base == 0 || base == 16) && hasHexPrefix(text)) {
    base = 16;
    text += 2;
  } else if (base == 0) {
    // The leading '0' is not skipped: it counts as an octal digit, so "0" alone is still a number.
    base = *text == '0' ? 8 : 10;
  }

  const char* digit = text;
  // Goes on after an overflow, so that the end lies behind all the digits. The terminating zero
  // has value 36 and stops the loop in every base.
  for (; digitValue(*digit) < base; ++digit) {
    number.overflow |= __builtin_mul_overflow(number.magnitude, base, &number.magnitude) ||
                       __builtin_add_overflow(number.magnitude, digitValue(*digit), &number.magnitude);
  }
  if (end && digit != text) *end = digit;
  return number;
}

}  // namespace

uint32_t gen_strtoul_int(const char* text, const char** end, int base) {
  char* stop = nullptr;
  const uint32_t value = text ? static_cast<uint32_t>(std::strtoul(text, &stop, base)) : 0;
  // When no stop was set, as for a null text, the end is the text itself.
  if (end) *end = stop ? stop : text;
  return value;
}

int32_t gen_strtoul_signed(const char* text, const char** end, int base) {
  return static_cast<int32_t>(gen_strtoul_int(text, end, base));
}

int64_t gen_strtoll(const char* text, const char** end, int base) {
  if (!text) gen_message_exit(kFailureExitCode, "gen_strtoll(): str is NULL");
  const Number number = readNumber(text, end, base);
  // The negative side reaches one further: 9223372036854775808 fits only behind a '-'.
  const uint64_t largest = uint64_t{INT64_MAX} + (number.negative ? 1 : 0);
  if (!number.overflow && number.magnitude <= largest) return static_cast<int64_t>(number.bits());
  errno = ERANGE;
  return number.negative ? INT64_MIN : INT64_MAX;
}

uint64_t gen_strtoull(const char* text, const char** end, int base) {
  if (!text) gen_message_exit(kFailureExitCode, "gen_strtoull(): str is NULL");
  const Number number = readNumber(text, end, base);
  if (!number.overflow) return number.bits();
  errno = ERANGE;
  return UINT64_MAX;
}

// The text must not be null.
const char* skipNumberPadding(const char* text) {
  while (*text == ' ' || (*text >= '\b' && *text <= '\r')) ++text;
  return text;
}

// The second character is read only behind a '0', so an empty text is not overrun.
bool hasHexPrefix(const char* text) { return text[0] == '0' && toLowerAscii(text[1]) == 'x'; }

int64_t gen_llabs(int64_t value) {
  // Negated as unsigned, because negating INT64_MIN as a signed value would overflow.
  return value < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(value)) : value;
}
