#include "core/format_engine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <cwchar>

#include "core/format_field.h"
#include "core/format_float.h"

namespace {

using Length = FormatConversion::Length;

constexpr char kNullText[] = "(null)";

// One walk over a format.
class Formatter {
 public:
  Formatter(FormatOutput output, const char* format, va_list* args, bool strict)
      : _output(output), _format(format), _args(args), _strict(strict) {}

  GenFormatError run() {
    for (;;) {
      const size_t plain = std::strcspn(_format, "%");
      _output.put({_format, plain});
      _format += plain;
      if (!skip("%")) return kFormatOk;
      const FormatConversion conversion = readConversion();
      if (conversion.letter == '\0') return kFormatOk;
      if (const GenFormatError error = convert(conversion)) return error;
    }
  }

  int64_t count() const { return _output.count(); }

 private:
  template <typename T>
  T next() {
    return va_arg(*_args, T);
  }

  bool skip(std::string_view text) {
    if (std::strncmp(_format, text.data(), text.size()) != 0) return false;
    _format += text.size();
    return true;
  }

  void readFlags(FormatConversion& conversion) {
    for (;; ++_format) {
      if (*_format == '-') {
        conversion.leftAlign = true;
      } else if (*_format == '0') {
        conversion.zeroPad = true;
      } else if (*_format == '#') {
        conversion.alternate = true;
      } else if (*_format == '+' || *_format == ' ') {
        if (conversion.sign != '+') conversion.sign = *_format;
      } else {
        return;
      }
    }
  }

  // A width or a precision: from the arguments for '*', else from the digits.
  int readAmount() {
    if (skip("*")) return std::max(next<int>(), -INT_MAX);
    int64_t amount = 0;
    for (; *_format >= '0' && *_format <= '9'; ++_format) {
      amount = std::min<int64_t>(amount * 10 + (*_format - '0'), INT_MAX);
    }
    return static_cast<int>(amount);
  }

  Length readLength() {
    struct Row {
      std::string_view text;
      Length length;
    };
    static constexpr Row kLengths[] = {{"hh", Length::Char},    {"h", Length::Short},  {"ll", Length::Bits64},
                                       {"l", Length::Long},     {"L", Length::Bits64}, {"j", Length::Bits64},
                                       {"I64", Length::Bits64}, {"I", Length::Bits64}, {"z", Length::Bits64},
                                       {"t", Length::Bits64}};
    for (const Row& row : kLengths) {
      if (*_format == row.text[0] && skip(row.text)) return row.length;
    }
    return Length::Int;
  }

  FormatConversion readConversion() {
    FormatConversion conversion;
    readFlags(conversion);
    const int width = readAmount();
    conversion.leftAlign |= width < 0;
    conversion.width = std::abs(width);
    if (skip(".")) {
      const int precision = readAmount();
      if (precision >= 0) conversion.precision = precision;
    }
    _format += std::strspn(_format, " ");
    conversion.length = readLength();
    if (*_format) conversion.letter = *_format++;
    return conversion;
  }

  GenFormatError convert(const FormatConversion& conversion) {
    switch (conversion.lowerLetter()) {
      case 'd':
      case 'i': {
        const int64_t value = nextSigned(conversion.length);
        const auto bits = static_cast<uint64_t>(value);
        putInteger(conversion, conversion.signOf(value < 0), value < 0 ? -bits : bits, 10);
        break;
      }
      case 'u':
        putInteger(conversion, "", nextUnsigned(conversion.length), 10);
        break;
      case 'o':
        putInteger(conversion, "", nextUnsigned(conversion.length), 8);
        break;
      case 'x':
        putInteger(conversion, "", nextUnsigned(conversion.length), 16);
        break;
      case 'p':
        putInteger(conversion, "", next<uint64_t>(), 16);
        break;
      case 'a':
      case 'e':
      case 'f':
      case 'g':
        putFloat(_output, conversion, next<double>());
        break;
      case 'c':
        return putCharacter(conversion);
      case 's':
        return putString(conversion);
      case 'n':
        return storeCount(conversion.length);
      default:
        _output.putText(conversion, {&conversion.letter, 1});
    }
    return kFormatOk;
  }

  int64_t nextSigned(Length length) {
    if (length == Length::Bits64) return next<int64_t>();
    const int value = next<int>();
    if (length == Length::Char) return static_cast<int8_t>(value);
    return length == Length::Short ? static_cast<int16_t>(value) : value;
  }

  uint64_t nextUnsigned(Length length) {
    if (length == Length::Bits64) return next<uint64_t>();
    const uint32_t value = next<uint32_t>();
    if (length == Length::Char) return static_cast<uint8_t>(value);
    return length == Length::Short ? static_cast<uint16_t>(value) : value;
  }

  void putInteger(FormatConversion conversion, std::string_view sign, uint64_t value, int base) {
    char text[24];
    char* end = value != 0 ? std::to_chars(text, std::end(text), value, base).ptr : text;
    if (conversion.isUpperCase()) {
      std::transform(text, end, text, [](char c) { return c >= 'a' ? c - 'a' + 'A' : c; });
    }
    int64_t zeros = (conversion.hasPrecision() ? conversion.precision : 1) - (end - text);
    std::string_view prefix;
    if (conversion.alternate && base == 8) zeros = std::max<int64_t>(zeros, 1);
    if (conversion.alternate && base == 16 && value != 0) prefix = conversion.isUpperCase() ? "0X" : "0x";
    if (conversion.hasPrecision()) conversion.zeroPad = false;
    _output.putField(conversion, sign, prefix, {{"", zeros}, {{text, end}}});
  }

  GenFormatError putCharacter(const FormatConversion& conversion) {
    const int value = next<int>();
    char bytes[MB_LEN_MAX] = {static_cast<char>(value)};
    const int size = conversion.length == Length::Long ? toMultibyte(static_cast<wchar_t>(value), bytes) : 1;
    if (size < 0) return kFormatBadWideCharacter;
    _output.putField(conversion, "", "", {{std::string_view(bytes, size)}});
    return kFormatOk;
  }

  GenFormatError putString(const FormatConversion& conversion) {
    const void* argument = next<const void*>();
    if (!argument && _strict) return kFormatNullText;
    const int limit = conversion.hasPrecision() ? conversion.precision : INT_MAX;
    if (argument && conversion.length == Length::Long) {
      return putWideString(conversion, static_cast<const wchar_t*>(argument), limit);
    }
    const char* text = argument ? static_cast<const char*>(argument) : kNullText;
    _output.putText(conversion, {text, strnlen(text, limit)});
    return kFormatOk;
  }

  GenFormatError putWideString(const FormatConversion& conversion, const wchar_t* text, int limit) {
    FormatOutput measure(nullptr, nullptr);
    if (!putWideCharacters(measure, text, limit)) return kFormatBadWideCharacter;
    const int64_t padding = conversion.width - measure.count();
    if (!conversion.leftAlign) _output.repeat(' ', padding);
    putWideCharacters(_output, text, limit);
    if (conversion.leftAlign) _output.repeat(' ', padding);
    return kFormatOk;
  }

  // Writes the whole characters that fit `room` bytes; false when one cannot be converted.
  static bool putWideCharacters(FormatOutput& output, const wchar_t* text, int room) {
    for (; room > 0 && *text; ++text) {
      char bytes[MB_LEN_MAX];
      const int size = toMultibyte(*text, bytes);
      if (size < 0) return false;
      room -= size;
      if (room >= 0) output.put(std::string_view(bytes, size));
    }
    return true;
  }

  static int toMultibyte(wchar_t c, char* bytes) {
    std::mbstate_t state{};
    return static_cast<int>(std::wcrtomb(bytes, c, &state));
  }

  GenFormatError storeCount(Length length) {
    if (_strict) return kFormatCountRefused;
    if (length == Length::Char) {
      *next<int8_t*>() = static_cast<int8_t>(count());
    } else if (length == Length::Short) {
      *next<int16_t*>() = static_cast<int16_t>(count());
    } else if (length == Length::Bits64) {
      *next<int64_t*>() = count();
    } else {
      *next<int32_t*>() = static_cast<int32_t>(count());
    }
    return kFormatOk;
  }

  FormatOutput _output;
  const char* _format;
  va_list* _args;
  bool _strict;
};

}  // namespace

int gen_format_engine(void* user, GenOutputFunction output, const char* format, va_list* args,
                      GenFormatError* error) {
  Formatter formatter({user, output}, format ? format : kNullText, args, error != nullptr);
  const GenFormatError result = formatter.run();
  if (error) *error = result;
  return result == kFormatOk && formatter.count() <= INT_MAX ? static_cast<int>(formatter.count()) : -1;
}

int gen_vcbprintf(void* user, GenOutputFunction output, const char* format, va_list args) {
  va_list cursor;
  va_copy(cursor, args);
  const int count = gen_format_engine(user, output, format, &cursor, nullptr);
  va_end(cursor);
  return count;
}
