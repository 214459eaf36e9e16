// Target addresses as text. Of the results that are not the caller's, the latest eight stay valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/gadr.h"

// Reads a 32-bit number in C notation, or "0x" and more than eight digits, among which `separator` (NUL
// means '_') may stand. Returns the end. Null gives no address and null.
const char* gadr_parse(gadr* a, const char* text, char separator);

// Reads up to 16 hexadecimal digits behind an optional "0x", with an optional '_' after the eighth.
// Returns the end.
const char* gadr_scan_digits(const char* text, uint32_t* low, uint32_t* high);

// The same, divided by `scale` and cut to the mode. In the 64-bit mode any scale but 1 is an error.
const char* gadr_scan(const char* text, unsigned scale, gadr* a);

// Returns whether the cursor moved.
bool gadr_scan_cursor(const char** cursor, int scale, gadr* a);

constexpr size_t kGadrTextBytes = 56;

// Writes the digits of `bytes` bytes, or as many as the value needs when that is 0 or leaves out a high
// word. `separator` stands between the words unless it is NUL. `out` holds kGadrTextBytes.
void gadr_format(const gadr* a, char* out, int bytes, char separator);
const char* gadr_format_scratch(const gadr* a, int bytes, char separator);

// The same, but a zero of no width is "0x0" instead of "0".
const char* gadr_text(const gadr* a, int bytes, char separator);

// A new text, without a separator.
char* gadr_format_alloc(const gadr* a, int bytes);

// As the mode reads the address, with and without leading zeros.
const char* gadr_print(const gadr* a);
const char* gadr_print_short(const gadr* a);
