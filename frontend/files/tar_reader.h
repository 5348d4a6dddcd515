// Finds the cartridge inside a tar image already in memory: the largest member
// of 1 to max_file_size bytes, the first one on ties. The walk never reads
// outside the image, whatever its headers say.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

struct TarMember {
  std::size_t offset = 0;  // of the contents within the image
  std::uint32_t size = 0;  // 0: no member chosen
  QByteArray name;         // as stored in the header
  QString error;           // why nothing was chosen
};

TarMember find_tar_member(const std::uint8_t* image, std::size_t size);
