// Entry names of RAR 4 headers: the 8-bit name and, for Unicode names, the
// compressed 16-bit form that follows it.
#pragma once

#include <string>

// Decodes the 16-bit name that follows the 8-bit one (`name8`) in a header.
std::u16string decode_rar_wide_name(const std::string& name8, const unsigned char* encoded, size_t encoded_size);
std::string utf16_to_utf8(const std::u16string& text);
