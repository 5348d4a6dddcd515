// Identification of a cartridge the database does not list: its mapper from
// the mapper writes its program makes, its region from the mapper and header.
#pragma once

#include <cstddef>
#include <cstdint>

// The MapperKind that the image's LD (nn),A instructions vote for; a small
// image that stores to the cartridge-RAM control register gets the Sega
// mapper, which has that register.
int detect_mapper(const std::uint8_t* image, std::size_t size);

// The Region (never Region::Auto) of an image running under `mapper`.
int detect_region(int mapper, bool on_pal_list, const std::uint8_t* image, std::size_t size);
