// Who runs next inside one console unit: the host hands control to the unit
// for a frame or for a save point and gets it back when a chip yields.
#pragma once

#include <cstdint>

#include "lib/cothread/cothread.h"

class UnitSchedule {
 public:
  enum : std::int32_t { Running = 0, SaveRequested = 1, CpuParked = 2 };

  // After power: the caller is the host, the next frame starts in `cpu`.
  void init_threads(cothread_t cpu) {
    host_thread = cothread_active();
    restart(cpu);
  }

  // After the chips' co-threads were replaced (a state load): resume there.
  void restart(cothread_t resume) {
    resume_thread = resume;
    at_save_point = false;
  }

  // Forget the chips' co-threads: nothing runs until the next power.
  void stop() { restart(nullptr); }

  bool runnable() const { return resume_thread != nullptr; }

  // The host's side of a frame: returns when a chip yields. False, without
  // switching, when nothing has been started.
  bool run() {
    if (!runnable()) return false;
    sync_state = Running;
    at_save_point = false;
    host_thread = cothread_active();
    cothread_switch(resume_thread);
    return true;
  }

  // Chip side: back to the host; the unit later continues where this left.
  void yield_to_host() {
    resume_thread = cothread_active();
    cothread_switch(host_thread);
  }

  // CPU side, before every instruction.
  void cpu_boundary() {
    if (sync_state == SaveRequested) {
      sync_state = CpuParked;
      yield_to_host();
    }
  }

  // Video side, at the start of a tile column.
  void video_column(bool stop_at_column) {
    if (stop_at_column) yield_to_host();
  }

  // Video side, once its clock has reached 0: waits for the CPU to run on.
  // While the CPU is parked for a save point the attempt is spoiled instead
  // and the host retries; the video chip never draws ahead of the CPU, even
  // when the host's retry switches into it before the CPU has moved.
  void video_caught_up(const std::int32_t& video_clock, cothread_t cpu) {
    while (video_clock >= 0) {
      if (sync_state == CpuParked) {
        sync_state = Running;
        yield_to_host();
      } else {
        cothread_switch(cpu);
      }
    }
  }

  // Brings the unit to a point where its state can be saved: the CPU between
  // two instructions, the video chip at a column start. False when the frame
  // ends first.
  bool run_to_save_point(cothread_t cpu, cothread_t video, bool& stop_at_column);

  std::int32_t sync_state = Running;
  cothread_t host_thread = nullptr;
  cothread_t resume_thread = nullptr;
  // The chips rest at a save point and have not moved since: a second
  // request must not let the CPU run on.
  bool at_save_point = false;
};
