// The MD5 message digest of RFC 1321.
#pragma once

#include <cstdint>

struct md5_context {
  uint32_t state[4];
  uint32_t bit_count[2];  // low word first
  uint8_t buffer[64];     // the incomplete block
};

void md5_init(md5_context* context);
void md5_update(md5_context* context, const void* data, unsigned length);

// Leaves the context all zero.
void md5_final(uint8_t digest[16], md5_context* context);

// Works one block into the state.
void md5_transform(uint32_t state[4], const uint32_t block[16]);
