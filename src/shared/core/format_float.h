// The format engine's floating-point conversions.
#pragma once

#include "core/format_field.h"

constexpr int kMaxFloatDigits = 17;
constexpr int kFloatDigitsSize = kMaxFloatDigits + 2;  // a carry and the NUL

// Stores the leading decimal digits of the finite `value` in a buffer of kFloatDigitsSize bytes and returns
// the position E of the point: the magnitude is 0.d1d2... * 10^E. `count` is the number of digits, or with
// `fixed` the number behind the point. The last digit is rounded half up.
int gen_fp_digits(char* buffer, double value, int count, bool fixed, bool longDouble = false);

// Writes the field of %a, %e, %f or %g.
void putFloat(FormatOutput& output, const FormatConversion& conversion, double value);
