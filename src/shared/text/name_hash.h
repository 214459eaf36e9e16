// 31-bit hashes of names.
#pragma once

#include <cstdint>

// Reads nine characters at most: the first, the middle and the last three.
uint32_t gen_name_hash(const char* text, int length);

// Reads every character, and pads a shorter name to nine with spaces.
uint32_t gen_name_hash_padded(const char* text, int length);
