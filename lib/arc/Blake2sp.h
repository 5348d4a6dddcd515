// BLAKE2sp, the hash RAR 5 can keep for a member's data in place of CRC-32:
// eight BLAKE2s leaves over interleaved 64-byte blocks under one root.
#pragma once

#include <cstddef>

void blake2sp(const unsigned char* data, size_t size, unsigned char digest[32]);
