#include "core/format_float.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>

namespace {

constexpr int kDefaultPrecision = 6;

// Brings a positive value into [1, 1e8) and returns the power of ten taken out of it.
int scaleIntoRange(double& value) {
  struct Step {
    double bound;
    double factor;
    int power;
  };
  constexpr Step kDown[] = {{1e108, 1e-100, 100}, {1e18, 1e-10, 10}, {1e8, 0.1, 1}};
  constexpr Step kUp[] = {{1e-92, 1e100, 100}, {0.01, 1e10, 10}, {1, 10, 1}};
  constexpr int kLargestPower = 20000;  // ends the scaling of an infinity

  int power = 0;
  for (const Step& step : kDown) {
    for (; value >= step.bound && power <= kLargestPower; power += step.power) value *= step.factor;
  }
  for (const Step& step : kUp) {
    for (; value < step.bound; power -= step.power) value *= step.factor;
  }
  return power;
}

// Raises the last digit. Returns whether the carry left the first one, which makes them all 0.
bool roundUp(char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

std::string_view withoutTrailingZeros(std::string_view digits) {
  return digits.substr(0, digits.find_last_not_of('0') + 1);
}

std::string_view pointIf(bool wanted) { return wanted ? std::localeconv()->decimal_point : ""; }

// The letter, the sign and at least `minDigits` digits, which is 1 or 2.
class ExponentText {
 public:
  ExponentText(char letter, int exponent, int minDigits) {
    char* end = _text;
    *end++ = letter;
    *end++ = exponent < 0 ? '-' : '+';
    if (minDigits > 1 && std::abs(exponent) < 10) *end++ = '0';
    _length = std::to_chars(end, std::end(_text), std::abs(exponent)).ptr - _text;
  }

  std::string_view view() const { return {_text, _length}; }

 private:
  char _text[16];
  size_t _length;
};

// The digits of a value and the position of their point; digits beyond those stored are zeros.
struct Decimal {
  Decimal(double value, int count, bool fixed) : position(gen_fp_digits(digits, value, count, fixed)) {}

  char digits[kFloatDigitsSize];
  int position;
};

class FloatField {
 public:
  FloatField(FormatOutput& output, const FormatConversion& conversion, double value)
      : _output(output),
        _conversion(conversion),
        _value(value),
        _sign(conversion.signOf(std::signbit(value))) {}

  void putExponentStyle(int precision, bool trim) const {
    const Decimal decimal(_value, std::min(precision, kMaxFloatDigits) + 1, /*fixed=*/false);
    const std::string_view digits = decimal.digits;
    const std::string_view fraction = trim ? withoutTrailingZeros(digits.substr(1)) : digits.substr(1);
    const int64_t places = trim ? std::ssize(fraction) : precision;
    const ExponentText exponent(_conversion.isUpperCase() ? 'E' : 'e', _value == 0 ? 0 : decimal.position - 1,
                                2);
    _output.putField(_conversion, _sign, "",
                     {{digits.substr(0, 1)},
                      {point(places)},
                      {fraction, places - std::ssize(fraction)},
                      {exponent.view()}});
  }

  void putFixedStyle(const Decimal& decimal, int64_t places, bool trim) const {
    const std::string_view digits = decimal.digits;
    const std::string_view whole = digits.substr(0, std::max(decimal.position, 0));
    std::string_view fraction = digits.substr(whole.size());
    int64_t leadingZeros = std::clamp<int64_t>(-decimal.position, 0, places);
    if (trim) {
      fraction = withoutTrailingZeros(fraction);
      if (fraction.empty()) leadingZeros = 0;
      places = leadingZeros + std::ssize(fraction);
    }
    _output.putField(_conversion, _sign, "",
                     {{whole, std::max(decimal.position, 1) - std::ssize(whole)},
                      {point(places), leadingZeros},
                      {fraction, places - leadingZeros - std::ssize(fraction)}});
  }

  void putShorterStyle(int significant) const {
    const bool trim = !_conversion.alternate;
    Decimal decimal(_value, significant, /*fixed=*/false);
    if (_value == 0) decimal.position = 1;
    if (decimal.position <= -4 || decimal.position > significant) {
      putExponentStyle(significant - 1, trim);
    } else {
      putFixedStyle(decimal, int64_t{significant} - decimal.position, trim);
    }
  }

  void putHexadecimal() const {
    constexpr int kFractionDigits = 13;
    constexpr int kFractionBits = 4 * kFractionDigits;
    constexpr int kExponentBias = 1023;
    const auto bits = std::bit_cast<uint64_t>(std::fabs(_value));
    const auto biased = static_cast<int>(bits >> kFractionBits);
    uint64_t significand = bits & ((uint64_t{1} << kFractionBits) - 1);
    if (biased != 0) significand |= uint64_t{1} << kFractionBits;

    const bool exact = !_conversion.hasPrecision();
    const int shown = exact ? kFractionDigits : std::min(_conversion.precision, kFractionDigits);
    if (shown < kFractionDigits) significand += uint64_t{8} << 4 * (kFractionDigits - shown - 1);

    const bool upper = _conversion.isUpperCase();
    char digits[1 + kFractionDigits];
    for (int i = kFractionDigits; i >= 0; --i, significand >>= 4) {
      digits[i] = (upper ? "0123456789ABCDEF" : "0123456789abcdef")[significand & 0xf];
    }
    std::string_view fraction(digits + 1, shown);
    if (exact) fraction = withoutTrailingZeros(fraction);
    const int64_t places = exact ? std::ssize(fraction) : _conversion.precision;
    const ExponentText exponent(upper ? 'P' : 'p', bits == 0 ? 0 : std::max(biased, 1) - kExponentBias, 1);
    _output.putField(
        _conversion, _sign, upper ? "0X" : "0x",
        {{{digits, 1}}, {point(places)}, {fraction, places - std::ssize(fraction)}, {exponent.view()}});
  }

 private:
  std::string_view point(int64_t places) const { return pointIf(places > 0 || _conversion.alternate); }

  FormatOutput& _output;
  const FormatConversion& _conversion;
  double _value;
  std::string_view _sign;
};

void putNonFinite(FormatOutput& output, FormatConversion conversion, double value) {
  const bool upper = conversion.isUpperCase();
  const char* name = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
  conversion.zeroPad = false;
  output.putField(conversion, conversion.signOf(value < 0), "", {{name}});
}

}  // namespace

int gen_fp_digits(char* buffer, double value, int count, bool fixed, bool) {
  constexpr int kGroupDigits = 8;
  constexpr double kGroupScale = 1e8;

  value = std::fabs(value);
  int position = value > 0 ? scaleIntoRange(value) : 0;
  if (!std::isfinite(value)) value = 0;

  char digits[kMaxFloatDigits + 1 + kGroupDigits];
  auto group = static_cast<uint32_t>(value);
  char* end = group != 0 ? std::to_chars(digits, std::end(digits), group).ptr : digits;
  position += static_cast<int>(end - digits);
  while (end - digits <= kMaxFloatDigits) {
    value = (value - group) * kGroupScale;
    uint32_t rest = group = static_cast<uint32_t>(value);
    for (int i = kGroupDigits - 1; i >= 0; --i, rest /= 10) end[i] = static_cast<char>('0' + rest % 10);
    end += kGroupDigits;
  }

  const int64_t wanted = fixed ? int64_t{count} + position : count;
  int length = static_cast<int>(std::clamp<int64_t>(wanted, 0, kMaxFloatDigits));
  if (wanted >= 0 && digits[length] >= '5' && roundUp(digits, length)) {
    if (fixed) digits[length++] = '0';
    digits[0] = '1';
    ++position;
  }
  *std::copy_n(digits, length, buffer) = '\0';
  return position;
}

void putFloat(FormatOutput& output, const FormatConversion& conversion, double value) {
  if (!std::isfinite(value)) return putNonFinite(output, conversion, value);
  const FloatField field(output, conversion, value);
  const int precision = conversion.hasPrecision() ? conversion.precision : kDefaultPrecision;
  switch (conversion.lowerLetter()) {
    case 'a':
      return field.putHexadecimal();
    case 'e':
      return field.putExponentStyle(precision, /*trim=*/false);
    case 'f':
      return field.putFixedStyle(Decimal(value, precision, /*fixed=*/true), precision, /*trim=*/false);
    default:
      return field.putShorterStyle(std::max(precision, 1));
  }
}
