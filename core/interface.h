// The core's only way out to its host: samples, finished pictures and input.
// It calls out only from inside Emulator::run_frame and Emulator::save_state
// (which runs the chips on to a point where a state can be taken), on the
// thread that called them; a host's function must not call the facade.
#pragma once

#include <cstdint>

// No picture the core sends is wider or has more rows than the video chip's
// frame buffer; a host may size its own buffers by it.
constexpr unsigned video_frame_width = 284;
constexpr unsigned video_frame_rows = 400;

class _Interface {
 public:
  // One stereo sample of `source`: 0 the tone chip of unit 1, 1 the FM chip,
  // 2 the tone chip of unit 2 (at Emulator::tone_sample_rate and
  // Emulator::fm_sample_rate). `left` and `right` stay within 16 bits for the
  // tone chips; the FM chip's are equal and passed unclamped, so they may
  // pass 16 bits with every channel at full volume.
  virtual void audio_sample(std::int32_t /*left*/, std::int32_t /*right*/, int /*source*/) {}
  // A finished picture of unit 1 or 2: `width` x `height` 16-bit pixels in
  // `format` (ColorFormat), rows one after another with a stride of exactly
  // `width`; valid only during the call.
  virtual void video_frame(const std::uint16_t* /*pixels*/, unsigned /*width*/, unsigned /*height*/, int /*format*/,
                           int /*unit*/) {}
  // Once a frame of unit 1, before it runs: the host reads its inputs now,
  // for the input_state calls of the frame.
  virtual void input_poll() {}
  // The control `input` (InputId) of the `device` (DeviceKind) on controller
  // `port` 0 or 1, or the console's pause button as port 2 with
  // DeviceKind::Pause and InputId::Pause: asked when the game reads the
  // port, for the analog devices' axes once at the frame's start, for the
  // pause button once a frame. Buttons answer non-zero (bit 0) while
  // pressed, axes a signed position or motion.
  virtual std::int16_t input_state(int /*port*/, int /*device*/, int /*input*/) { return 1; }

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
