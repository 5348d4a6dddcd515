// The memory of a looping sound buffer and the device's read position in it.
// A frame is played once: what the device takes it marks as taken, and where
// the writer has put nothing new since, the device plays silence instead of
// the ring's old contents, so a writer that falls behind is heard as a gap,
// never as a replay.
#pragma once

#include <cstdint>
#include <memory>

class PlayRing {
 public:
  // A silent ring of `bytes` (a multiple of 4, at least 4), read from offset 0.
  void reset(unsigned bytes);
  unsigned size() const { return size_; }

  // Copies `bytes` in at `offset` (the span must fit the ring; whole frames).
  void write(unsigned offset, const void* data, unsigned bytes);
  void fill_silence();

  // Bytes taken since the read position was last set, laps included; the
  // device reads at this modulo the ring size.
  std::uint64_t taken() const { return taken_; }
  void set_read_position(unsigned offset);

  // Copies the next `bytes` out scaled by `gain` (16.16), silence for frames
  // not written since they were last taken. True when some frame was missing
  // after the ring had begun to play written frames: the writer was late.
  bool take(std::uint8_t* out, unsigned bytes, std::int32_t gain);

  // Frames written over before the device took them: the writer ran a whole
  // ring ahead of the device (or wrote behind it, at a restart, and came
  // round again first).
  std::uint64_t overruns() const { return overruns_; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  // One flag a frame: written and not yet taken.
  std::unique_ptr<bool[]> fresh_;
  unsigned size_ = 0;
  std::uint64_t taken_ = 0;
  bool started_ = false;
  std::uint64_t overruns_ = 0;
};
