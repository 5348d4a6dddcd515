/*
 * Brings a unit's chips to a save point by parking the CPU between instructions, then running the
 * video chip to a column start, and retrying until both rest there together.
 */
#include "core/unit_schedule.h"

bool UnitSchedule::run_to_save_point(cothread_t cpu, cothread_t video, bool& stop_at_column) {
  if (at_save_point) return true;
  if (!cpu || !video) return false;
  host_thread = cothread_active();
  for (;;) {
    stop_at_column = false;
    sync_state = SaveRequested;
    resume_thread = cpu;
    cothread_switch(cpu);
    if (sync_state == SaveRequested) {  // the frame ended first
      sync_state = Running;
      return false;
    }
    stop_at_column = true;
    resume_thread = video;
    cothread_switch(video);
    // If the video chip caught up with the parked CPU, video_caught_up resets the state to
    // Running, so the loop lets the CPU run on and park again.
    if (sync_state == CpuParked) break;
  }
  stop_at_column = false;
  sync_state = Running;
  at_save_point = true;
  return true;
}
