/*
 * Turns the names stored in RAR 4 file headers into 16-bit and UTF-8 text. decode_rar_wide_name
 * expands the compact 16-bit encoding, which can copy runs from the 8-bit name; utf16_to_utf8
 * converts the result so that the header reader can offer both forms.
 */
#include "lib/unrar/rar_names.h"

#include "lib/bytes/little_endian.h"

std::u16string decode_rar_wide_name(const std::string& name8, const unsigned char* enc, size_t enc_size) {
  std::u16string wide;
  if (enc_size == 0) return wide;
  const size_t limit = name8.size() + enc_size;  // no valid name is longer
  size_t pos = 0;
  // The first encoded byte is the high byte used by op 1 and by corrected runs.
  const char16_t high = static_cast<char16_t>(enc[pos++] << 8);
  unsigned flags = 0;
  int flag_bits = 0;
  // Each flag byte serves four ops of two bits each, taken from the top: 0 is a low byte alone, 1
  // a byte in the high byte's page, 2 a full little-endian unit, and 3 a run from the 8-bit name.
  // The output is capped at the combined input size.
  while (pos < enc_size && wide.size() < limit) {
    if (flag_bits == 0) {
      flags = enc[pos++];
      flag_bits = 8;
      if (pos >= enc_size) break;
    }
    switch (flags >> 6 & 3) {
      case 0: wide += static_cast<char16_t>(enc[pos++]); break;
      case 1: wide += static_cast<char16_t>(enc[pos++] | high); break;
      case 2:
        if (pos + 1 >= enc_size) return wide;
        wide += static_cast<char16_t>(get_le16(enc + pos));
        pos += 2;
        break;
      case 3: {
        int length = enc[pos++];
        // Runs copy from the 8-bit name, optionally shifted into the high byte's page.
        bool corrected = length & 0x80;
        unsigned char correction = 0;
        if (corrected) {
          if (pos >= enc_size) return wide;
          correction = enc[pos++];
        }
        // A run covers (length & 0x7F) + 2 characters from name8 at the same index and stops where
        // name8 ends. For example, length 0x81 with correction 0x10 and high 0x0400 copies 3
        // characters, each ((c + 0x10) & 0xFF) | 0x0400.
        for (length = (length & 0x7F) + 2; length > 0 && wide.size() < name8.size(); --length) {
          unsigned char c = static_cast<unsigned char>(name8[wide.size()]);
          wide += corrected ? static_cast<char16_t>(((c + correction) & 0xFF) | high) : static_cast<char16_t>(c);
        }
        break;
      }
    }
    flags = (flags << 2) & 0xFF;
    flag_bits -= 2;
  }
  return wide;
}

std::string utf16_to_utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one becomes a single code point: D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600, which is written as four bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
