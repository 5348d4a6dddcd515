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
// A device that is lost, or stuck, or that could not be opened at all (no
// sound server yet) stops pacing: the writer keeps time by the monotonic
// clock at the buffer's rate, and the device is asked for again until one
// plays; it then starts afresh with the usual lead. A device whose cursor
// stands still past a bound counts as lost: some back ends (SDL's PipeWire
// one) report nothing when their server goes. Which side may touch the
// device is set out at the top of platform/audio_ring.h.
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

class DSound final : public DrvAudio {
 public:
  // Makes the buffer a creation plays into, in place of the sound service's
  // device (tests give a model device).
  using BufferMaker = std::function<std::unique_ptr<AudioBuffer>()>;

  DSound() = default;
  // `clock` keeps time while the device is away, and times its absence.
  explicit DSound(BufferMaker make_buffer, MonotonicClock& clock = MonotonicClock::system())
      : make_buffer_(std::move(make_buffer)), clock_(clock), stand_in_(clock) {}
  DSound(const DSound&) = delete;
  DSound& operator=(const DSound&) = delete;
  ~DSound() { release(); }

  // `window` is the owner's native window id (unused on this platform).
  // Without a sound service or a device the buffer is made all the same, its
  // device lost from the start (see above).
  void create(unsigned long window, unsigned speed, int correction);
  void create_buffer(unsigned long window);
  void release();
  // False before the first creation: samples are then dropped and nothing
  // paces the writer.
  bool has_buffer() const { return buffer_ && buffer_->is_open(); }
  // A device takes the sound now (the silent one of SDL's dummy driver too).
  bool has_device() const { return has_buffer() && buffer_->device_alive(); }

  void stop() override;
  void play() override;
  void clear() override;
  void write_sample(std::uint32_t frame) override;
  void set_active(bool active) override { active_ = active; }
  void set_volume(unsigned percent) override;

 private:
  // Where the device stands. While it is Stuck or Lost the clock paces (the
  // stand-in) and the device is looked at again at every block.
  enum class Device {
    Playing,
    Starting,  // new, its cursor still at `stuck_at_`: it is waited for briefly
    Stuck,     // alive, but its cursor stood at `stuck_at_`
    Lost,      // given up; a new one is asked for
  };

  std::unique_ptr<AudioBuffer> make_buffer();
  bool away() const { return device_ == Device::Stuck || device_ == Device::Lost; }
  // The buffer that paces: the device's, or the clock while it is away.
  AudioBuffer& pacer() { return away() ? stand_in_ : *buffer_; }
  bool pace_to(std::uint64_t target);
  void pace();
  bool wait_for_room(unsigned block_bytes);
  // Moves the pacing to the clock (the device Stuck or Lost), or back to the
  // device; each restarts the ring with the lead ahead of the new cursor.
  void go_away(Device why);
  bool come_back();
  void restart_ring(AudioBuffer& out);
  // The lead that keeps the sound as far behind the picture whatever the
  // device's server holds beyond the cursor.
  void set_lead();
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
  Device device_ = Device::Playing;
  std::uint64_t stuck_at_ = 0;
  // When the device (as the clock tells) opened, and was found stuck.
  std::int64_t opened_at_ = 0;
  std::int64_t stuck_since_ = 0;
  MonotonicClock& clock_ = MonotonicClock::system();
  ClockRing stand_in_{MonotonicClock::system()};
};
