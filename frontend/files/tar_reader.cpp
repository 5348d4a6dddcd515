#include "frontend/files/tar_reader.h"

#include "lib/files/file_limits.h"

namespace {

constexpr std::size_t block_size = 512;
constexpr std::size_t name_field = 0, name_length = 100;
constexpr std::size_t size_field = 124, size_length = 12;

bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_octal(std::uint8_t c) { return c >= '0' && c <= '7'; }

// The size field as octal text: leading blanks skipped, digits up to the
// first other character, never past the field. Fields that hold only NULs or
// blanks read as 0; any other character before the digits is no tar header.
bool read_size(const std::uint8_t* header, std::uint64_t* size) {
  const std::uint8_t* field = header + size_field;
  std::size_t i = 0;
  while (i < size_length && is_blank(field[i])) ++i;
  if (i < size_length && field[i] != 0 && !is_octal(field[i])) return false;
  std::uint64_t value = 0;  // 11 octal digits fit in 33 bits
  for (; i < size_length && is_octal(field[i]); ++i) value = value * 8 + (field[i] - '0');
  *size = value;
  return true;
}

QByteArray read_name(const std::uint8_t* header) {
  const char* field = reinterpret_cast<const char*>(header + name_field);
  std::size_t length = 0;
  while (length < name_length && field[length] != 0 && !is_blank(static_cast<std::uint8_t>(field[length]))) {
    ++length;
  }
  return QByteArray(field, static_cast<int>(length));
}

}  // namespace

TarMember find_tar_member(const std::uint8_t* image, std::size_t size) {
  TarMember chosen;
  std::uint64_t header = 0;
  while (header + block_size <= size && image[header] != 0) {
    std::uint64_t member_size = 0;
    if (!read_size(image + header, &member_size)) break;
    const std::uint64_t contents = header + block_size;
    const bool wanted = member_size <= max_file_size && member_size > chosen.size;
    if (member_size > size - contents) {
      // A cut-off image: the member that would have been the cartridge is
      // incomplete, so nothing is taken rather than a lesser member.
      if (wanted) {
        chosen = TarMember();
        chosen.error = QStringLiteral("the tar data are damaged: a member runs past the end of the image");
        return chosen;
      }
      break;
    }
    if (wanted) {
      chosen.offset = contents;
      chosen.size = static_cast<std::uint32_t>(member_size);
      chosen.name = read_name(image + header);
    }
    header = contents + (member_size + block_size - 1) / block_size * block_size;
  }
  if (!chosen.size) chosen.error = QStringLiteral("the tar image holds no member of 1 to 8,389,120 bytes");
  return chosen;
}
