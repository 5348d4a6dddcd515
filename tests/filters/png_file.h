// Writes an XRGB picture as an 8-bit RGB PNG file, for a person to look at.
#pragma once

#include <cstdint>
#include <string>

// `pitch` counts pixels. False when the file cannot be written.
bool write_png(const std::string& path, const std::uint32_t* xrgb, int width, int height, int pitch);
