// Plays the emulation's stereo stream through one looping buffer of 12 blocks.
// Waiting for a free block is what paces the emulation: a buffer played faster
// than 44,100 Hz makes the emulation run faster by as much.
#pragma once

#include "host/drv_audio.h"
#include "host/sound_ring.h"
#include "platform/audio_ring.h"
#include "platform/audio_system.h"

#include <cstdint>
#include <memory>

// Rate and block size that follow from a base rate, a speed and the latency.
struct SoundGeometry {
  unsigned rate;          // Hz
  unsigned block_frames;  // frames a block
  unsigned total_frames;  // frames in the ring
};
SoundGeometry sound_geometry(unsigned base_rate, unsigned speed, unsigned latency);

class DSound : public DrvAudio {
 public:
  DSound() = default;
  DSound(const DSound&) = delete;
  DSound& operator=(const DSound&) = delete;
  ~DSound() { release(); }

  // `window` is the owner's native window id (unused on this platform).
  // Throws the bare key "dsound_error" when the sound service cannot start.
  void create(unsigned long window, unsigned speed, int correction);
  void create_buffer(unsigned long window);
  void release();
  // False when the sound service found no device to play on: samples are
  // then dropped and nothing paces the writer.
  bool has_buffer() const { return buffer_.is_open(); }
  // Every later creation plays on a device that discards the sound but takes
  // it in real time, so the wait for room still paces the emulation.
  static void use_silent_device();

  void stop() override;
  void play() override;
  void clear() override;
  void write_sample(std::uint32_t frame) override;
  void set_active(bool active) override { active_ = active; }
  void set_volume(unsigned percent) override;

 private:
  bool wait_for_room(unsigned block_bytes);

  unsigned speed_ = 100;
  unsigned base_rate_ = 44100;
  unsigned latency_ = 120;
  unsigned volume_ = 0;
  bool active_ = true;
  AudioSystem system_;
  AudioRing buffer_;
  SoundRing ring_;
  unsigned fill_ = 0;
  unsigned total_frames_ = 0;
  // Frames with the left sample in the low half: first in memory.
  std::unique_ptr<std::uint32_t[]> staging_;
  unsigned block_frames_ = 0;
  unsigned rate_ = 0;
  // Set when the cursor stopped moving (device dead or stuck): blocks are
  // dropped until it moves again, so the writer never hangs.
  bool stalled_ = false;
  std::uint64_t stalled_at_ = 0;
};
