// The core's only way out to its host: samples, finished pictures and input.
#pragma once

#include <cstdint>

// No picture the core sends is wider or has more rows than the video chip's
// frame buffer; a host may size its own buffers by it.
constexpr unsigned video_frame_width = 284;
constexpr unsigned video_frame_rows = 400;

class _Interface {
 public:
  // left and right stay within 16 bits for the sound chips (sources 0 and 2);
  // the FM chip's (source 1) are passed unclamped.
  virtual void audio_sample(std::int32_t, std::int32_t, int) {}
  // Rows follow one another with a stride of exactly `width`; valid only
  // during the call. `unit` is 1 or 2.
  virtual void video_frame(const std::uint16_t*, unsigned, unsigned, int, int) {}
  virtual void input_poll() {}
  // Buttons answer non-zero (bit 0) while pressed; the pause button is port 2.
  virtual std::int16_t input_state(int, int, int) { return 1; }

 protected:
  ~_Interface() = default;
};

// The one global implementation: forwards to the host's four functions.
class UserInterface final : public _Interface {
 public:
  using AudioFn = void (*)(std::int32_t left, std::int32_t right, int source);
  using VideoFn = void (*)(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format,
                           int screen);
  using PollFn = void (*)();
  using InputFn = std::int16_t (*)(int port, int device, int input);

  void audio_sample(std::int32_t left, std::int32_t right, int source) override {
    if (audio) audio(left, right, source);
  }
  void video_frame(const std::uint16_t* pixels, unsigned width, unsigned height, int format, int unit) override {
    if (video)
      video(pixels, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), format, unit == 1 ? 0 : 1);
  }
  void input_poll() override {
    if (poll) poll();
  }
  std::int16_t input_state(int port, int device, int input) override {
    return input_fn ? input_fn(port, device, input) : std::int16_t{1};
  }

  AudioFn audio = nullptr;
  VideoFn video = nullptr;
  PollFn poll = nullptr;
  InputFn input_fn = nullptr;
};

extern constinit UserInterface user_interface;
