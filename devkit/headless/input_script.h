// Joypad input scripted per frame: "60-70:start,200:a+right" holds START in
// frames 60 to 70 and A with RIGHT in frame 200 (frames count from 0).
// Buttons: up, down, left, right, a, b, start, and pause (the console's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace headless {

class InputScript {
 public:
  // Nothing when the text does not parse or a range ends before it begins.
  static std::optional<InputScript> parse(const std::string& text);

  // Bit n: InputId n held; bit 10 the pause button.
  std::uint16_t buttons(long frame) const;

 private:
  struct Span {
    long first, last;
    std::uint16_t buttons;
  };
  std::vector<Span> spans_;
};

}  // namespace headless
