// Plays the emulation's stereo stream through one looping buffer of 12 blocks.
// Waiting for the play cursor is what paces the emulation: a buffer played
// faster than 44,100 Hz makes the emulation run faster by as much.
//
// The writer is held every few dozen frames until its newest frame is due
// to be heard about 110 ms later, so the emulation is released as its sound
// falls due rather than a block at a time; the block ring keeps its own wait
// for a free block. The device plays a frame once: where no new block was
// written it plays silence. After an underrun the blocks whose turn passed
// are dropped, so the sound stays where it was against the picture (and
// against the other buffer), and the emulation catches up before it is
// held again; the lead then grows by a block, and shrinks back once the
// writer has kept up for a while.
//
// A device that is lost, or stuck, stops pacing: the writer keeps time by the
// monotonic clock at the buffer's rate, as with no device at all, and the
// lost device is asked for again until it returns; it then starts afresh
// with the usual lead (one opened again that takes nothing at once counts as
// stuck until it does).
#pragma once

#include "host/drv_audio.h"
#include "host/sound_ring.h"
#include "platform/audio_buffer.h"
#include "platform/audio_clock_ring.h"
#include "platform/audio_system.h"

#include <cstdint>
#include <functional>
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
  // Makes the buffer a creation plays into, in place of the sound service's
  // device (tests give a model device).
  using BufferMaker = std::function<std::unique_ptr<AudioBuffer>()>;

  DSound() = default;
  // `clock` keeps time while the device is lost.
  explicit DSound(BufferMaker make_buffer, MonotonicClock& clock = MonotonicClock::system())
      : make_buffer_(std::move(make_buffer)), stand_in_(clock) {}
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
  bool has_buffer() const { return buffer_ && buffer_->is_open(); }
  // Every later creation plays on no device: nothing is heard, and the
  // monotonic clock stands in for the device's, so the emulation keeps its
  // pace.
  static void use_silent_device();

  void stop() override;
  void play() override;
  void clear() override;
  void write_sample(std::uint32_t frame) override;
  void set_active(bool active) override { active_ = active; }
  void set_volume(unsigned percent) override;

 private:
  std::unique_ptr<AudioBuffer> make_buffer();
  // The buffer that paces: the device's, or the clock while it is away.
  AudioBuffer& pacer() { return away_ ? stand_in_ : *buffer_; }
  bool pace_to(std::uint64_t target);
  void pace();
  bool wait_for_room(unsigned block_bytes);
  // Moves the pacing to the clock, or back to the device; each restarts the
  // ring with the lead ahead of the new cursor.
  void go_away(bool stuck);
  bool come_back();
  void restart_ring(AudioBuffer& out);
  void note_underrun();
  unsigned lead() const { return lead_ + extra_blocks_ * block_frames_; }

  BufferMaker make_buffer_;
  unsigned speed_ = 100;
  unsigned base_rate_ = 44100;
  unsigned latency_ = 120;
  unsigned volume_ = 0;
  bool active_ = true;
  AudioSystem system_;
  std::unique_ptr<AudioBuffer> buffer_;
  SoundRing ring_;
  unsigned fill_ = 0;
  unsigned total_frames_ = 0;
  // Frames with the left sample in the low half: first in memory.
  std::unique_ptr<std::uint32_t[]> staging_;
  unsigned block_frames_ = 0;
  unsigned rate_ = 0;
  // Frames between two looks at the cursor while a block fills.
  unsigned pace_step_ = 1;
  unsigned next_pace_ = 1;  // the fill at which the writer looks next
  // Frames the newest one written may lie ahead of the cursor, and the
  // blocks added to that after underruns.
  unsigned lead_ = 0;
  unsigned extra_blocks_ = 0;
  unsigned max_extra_blocks_ = 0;
  // The filling block when the writer last fell behind (or the ring last
  // restarted, or the lead last shrank): calm is counted from there.
  std::uint64_t underrun_block_ = 0;
  // Set while the device is lost or its cursor stands still: the clock
  // paces, and the device is looked at again at every block.
  bool away_ = false;
  bool stuck_ = false;  // alive, but its cursor stood at `stuck_at_`
  // Opened again, and its cursor still stands at `stuck_at_`.
  bool starting_ = false;
  std::uint64_t stuck_at_ = 0;
  ClockRing stand_in_{MonotonicClock::system()};
};
