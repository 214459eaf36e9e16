// Inside the format engine: one conversion, and the layout of its field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/format_engine.h"

struct FormatConversion {
  enum class Length { Int, Char, Short, Long, Bits64 };
  static constexpr int kNoPrecision = -32000;

  bool hasPrecision() const { return precision != kNoPrecision; }
  bool isUpperCase() const { return letter >= 'A' && letter <= 'Z'; }
  char lowerLetter() const { return isUpperCase() ? static_cast<char>(letter - 'A' + 'a') : letter; }

  // What stands in front of a number.
  std::string_view signOf(bool negative) const {
    return negative ? "-" : std::string_view(&sign, sign ? 1 : 0);
  }

  int width = 0;
  int precision = kNoPrecision;
  bool zeroPad = false;
  bool leftAlign = false;
  bool alternate = false;
  char sign = 0;  // '+', ' ' or none
  Length length = Length::Int;
  char letter = 0;
};

// A text and a run of zeros behind it. Zeros are only counted, since a precision can ask for any number.
struct FormatPiece {
  std::string_view text;
  int64_t zeros = 0;
};

// Hands characters to the output function, if there is one, and counts them.
class FormatOutput {
 public:
  FormatOutput(void* user, GenOutputFunction output) : _user(user), _output(output) {}

  int64_t count() const { return _count; }

  void put(std::string_view text);
  void repeat(char c, int64_t times);

  // Writes the pieces, padded to the conversion's width. Zero padding goes between `prefix` and them.
  void putField(const FormatConversion& conversion, std::string_view sign, std::string_view prefix,
                std::initializer_list<FormatPiece> pieces);

  // Writes a text, padded with blanks.
  void putText(FormatConversion conversion, std::string_view text);

 private:
  void* _user;
  GenOutputFunction _output;
  int64_t _count = 0;
};
