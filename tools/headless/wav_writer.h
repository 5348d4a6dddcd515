// 16-bit stereo PCM in a RIFF WAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// `samples` holds left and right values in turn.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, unsigned rate);

}  // namespace headless
