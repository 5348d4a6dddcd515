// Converts the FM chip's sample stream to the sound buffers' rate by cubic
// Hermite interpolation (Catmull-Rom tangents) over the last four inputs.
#pragma once

#include <cstdint>
#include <vector>

class Resampler {
 public:
  static constexpr int channels = 2;

  Resampler();

  void set_rates(float input_rate, float output_rate);
  // One frame, one value per channel; values beyond 16 bits are accepted.
  void write(const int* frame);
  bool pending() const { return output.read != output.write; }
  // One frame, clamped to 16 bits.
  void read(int* frame);

 private:
  // Positions wrap with their 16-bit type, over 65,536 frames per channel.
  struct Ring {
    std::vector<double> samples[channels];
    uint16_t read = 0;
    uint16_t write = 0;
    Ring();
  };

  void run_hermite();

  static constexpr int precision = 16;
  static constexpr double output_scale = 1 << (precision - 1);
  static constexpr double input_scale = 1.0 / output_scale;

  Ring input, output;
  float position = 0;  // of the next output between the 2nd and 3rd of the last four inputs
  float step = 1;
};
