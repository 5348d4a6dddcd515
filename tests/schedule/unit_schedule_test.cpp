// The clock balance and the save-point handshake on mock chips: a CPU that
// runs a little program of timed instructions, a video chip that draws dots
// in columns of eight, and a sound chip that makes a sample every 16 cycles.
#include "core/unit_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/processor.h"

namespace {

struct Instruction {
  std::vector<int> cycle_groups;
  enum { Plain, SoundWrite, VideoAccess, HaltToFrameEnd } kind = Plain;
  int value = 0;
};

struct Sample {
  std::int64_t time;
  int value;
};

struct MockUnit {
  UnitSchedule schedule;
  Processor cpu, video, sound;
  bool stop_at_column = false;
  std::vector<Instruction> program;
  std::int64_t frame_units = 0, frame_position = 0, frames_ended = 0;
  std::int64_t cpu_time = 0, video_time = 0, sound_time = 0;
  std::int64_t instructions = 0, dots = 0;
  bool inside_instruction = false;
  std::int64_t halt_until = 0;  // frame ends a halt instruction waits for
  int sound_register = 0;
  std::vector<Sample> samples;
  std::vector<Sample> writes;
  int video_ran_ahead = 0, sound_ran_ahead = 0, spoiled = 0;

  // What a saved image of this unit would hold.
  auto image() const {
    return std::make_tuple(instructions, cpu_time, video_time, sound_time, dots, video.clock, sound.clock,
                           frame_position, sound_register, samples.size());
  }
};

MockUnit* unit;

void add_clocks(int cycles) {
  const int units = cycles * 3;
  unit->video.clock -= units;
  unit->sound.clock -= units;
  unit->cpu_time += units;
  unit->frame_position += units;
  if (unit->frame_position >= unit->frame_units) {
    unit->frame_position -= unit->frame_units;
    ++unit->frames_ended;
    unit->video.catch_up();
    unit->sound.catch_up();
    unit->schedule.yield_to_host();
  }
}

void cpu_main() {
  for (std::size_t pc = 0;; pc = (pc + 1) % unit->program.size()) {
    unit->schedule.cpu_boundary();
    const Instruction& op = unit->program[pc];
    unit->inside_instruction = true;
    if (op.kind == Instruction::HaltToFrameEnd) {
      while (unit->frames_ended < unit->halt_until) add_clocks(4);
    }
    for (int group : op.cycle_groups) add_clocks(group);
    if (op.kind == Instruction::SoundWrite) {
      unit->sound.catch_up();
      unit->sound_register = op.value;
      unit->writes.push_back({unit->cpu_time, op.value});
    } else if (op.kind == Instruction::VideoAccess) {
      unit->video.catch_up();
    }
    unit->inside_instruction = false;
    ++unit->instructions;
  }
}

void video_main() {
  for (;;) {
    if (unit->dots % 8 == 0) unit->schedule.video_column(unit->stop_at_column);
    if (unit->video_time >= unit->cpu_time) ++unit->video_ran_ahead;
    ++unit->dots;
    unit->video_time += 2;
    unit->video.clock += 2;
    if (unit->video.clock >= 0) {
      if (unit->schedule.sync_state == UnitSchedule::CpuParked) ++unit->spoiled;
      unit->schedule.video_caught_up(unit->video.clock, unit->cpu.thread);
    }
  }
}

void sound_main() {
  for (;;) {
    if (unit->sound_time >= unit->cpu_time) ++unit->sound_ran_ahead;
    unit->samples.push_back({unit->sound_time, unit->sound_register});
    unit->sound_time += 48;
    unit->sound.add_cost(48, unit->cpu.thread);
  }
}

std::unique_ptr<MockUnit> power(std::vector<Instruction> program, std::int64_t frame_units) {
  auto made = std::make_unique<MockUnit>();
  unit = made.get();
  unit->program = std::move(program);
  unit->frame_units = frame_units;
  EXPECT_TRUE(unit->cpu.create(cpu_main, 3));
  EXPECT_TRUE(unit->video.create(video_main, 2));
  EXPECT_TRUE(unit->sound.create(sound_main, 3));
  unit->schedule.init_threads(unit->cpu.thread);
  return made;
}

bool save_point() {
  return unit->schedule.run_to_save_point(unit->cpu.thread, unit->video.thread, unit->stop_at_column);
}

const std::vector<Instruction> busy = {
    {{4}},
    {{3, 4}, Instruction::SoundWrite, 1},
    {{4, 3, 3}},
    {{4, 4}, Instruction::VideoAccess},
    {{5, 3, 3}, Instruction::SoundWrite, 2},
    {{4, 1}},
};
constexpr std::int64_t frame = 228 * 262 * 3;

TEST(UnitSchedule, ChipsNeverRunAheadOfTheCpu) {
  auto owner = power(busy, frame);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(unit->schedule.run());
  EXPECT_EQ(unit->frames_ended, 3);
  EXPECT_EQ(unit->video_ran_ahead, 0);
  EXPECT_EQ(unit->sound_ran_ahead, 0);
  // Balance: what a chip did plus what it still owes is the CPU's time.
  EXPECT_EQ(unit->video_time - unit->video.clock, unit->cpu_time);
  EXPECT_EQ(unit->sound_time - unit->sound.clock, unit->cpu_time);
  EXPECT_GT(unit->samples.size(), 3u * 3500);
}

TEST(UnitSchedule, SoundChipCatchesUpBeforeEveryWrite) {
  auto owner = power(busy, frame);
  EXPECT_TRUE(unit->schedule.run());
  ASSERT_FALSE(unit->writes.empty());
  // Every sample carries the register value in force at its own time.
  std::size_t next_write = 0;
  int in_force = 0;
  for (const Sample& sample : unit->samples) {
    while (next_write < unit->writes.size() && unit->writes[next_write].time <= sample.time)
      in_force = unit->writes[next_write++].value;
    ASSERT_EQ(sample.value, in_force) << "sample at " << sample.time;
  }
}

TEST(UnitSchedule, NothingRunsBeforePower) {
  UnitSchedule schedule;
  bool stop = false;
  EXPECT_FALSE(schedule.run());
  EXPECT_FALSE(schedule.run_to_save_point(nullptr, nullptr, stop));
}

TEST(UnitSchedule, SavePointParksTheCpuAtABoundaryAndTheVideoAtAColumn) {
  auto owner = power(busy, frame);
  EXPECT_TRUE(unit->schedule.run());
  EXPECT_TRUE(unit->inside_instruction);  // the frame ended inside one
  ASSERT_TRUE(save_point());
  EXPECT_FALSE(unit->inside_instruction);
  EXPECT_EQ(unit->dots % 8, 0);
  EXPECT_FALSE(unit->stop_at_column);
  EXPECT_EQ(unit->schedule.sync_state, UnitSchedule::Running);
  EXPECT_EQ(unit->schedule.resume_thread, unit->video.thread);
  EXPECT_EQ(unit->video_ran_ahead, 0);
}

TEST(UnitSchedule, SpoiledAttemptIsRetriedFurtherOn) {
  // The frame ends one cycle before an instruction's end, with the video
  // chip just caught up: it reaches the CPU before its next column.
  auto owner = power({{{3, 1}}}, 12 * 1000 + 9);
  EXPECT_TRUE(unit->schedule.run());
  const std::int64_t before = unit->instructions;
  ASSERT_TRUE(save_point());
  EXPECT_GE(unit->spoiled, 1);
  EXPECT_GT(unit->instructions, before + 1);  // the CPU ran on between tries
  EXPECT_EQ(unit->dots % 8, 0);
  EXPECT_EQ(unit->video_ran_ahead, 0);
}

TEST(UnitSchedule, SaveFailsWhenTheFrameEndsFirstAndSucceedsLater) {
  auto owner = power({{{}, Instruction::HaltToFrameEnd}, {{4}}, {{4}}, {{4}}}, frame);
  unit->halt_until = 2;
  EXPECT_TRUE(unit->schedule.run());  // ends halted
  EXPECT_FALSE(save_point());
  EXPECT_EQ(unit->frames_ended, 2);  // the halt ran out the next frame's time
  EXPECT_FALSE(unit->stop_at_column);
  EXPECT_EQ(unit->schedule.sync_state, UnitSchedule::Running);
  EXPECT_EQ(unit->schedule.resume_thread, unit->cpu.thread);
  // Now the CPU runs instructions again at the next frame's start.
  EXPECT_TRUE(unit->schedule.run());
  EXPECT_TRUE(save_point());
}

TEST(UnitSchedule, SavingTwiceGivesTheSameImage) {
  auto owner = power(busy, frame);
  EXPECT_TRUE(unit->schedule.run());
  ASSERT_TRUE(save_point());
  const auto first = unit->image();
  ASSERT_TRUE(save_point());
  EXPECT_EQ(unit->image(), first);
}

TEST(UnitSchedule, FramesAfterASavePointMatchAnUninterruptedRun) {
  auto plain = power(busy, frame);
  for (int i = 0; i < 4; ++i) unit->schedule.run();
  const auto expected = plain->image();

  auto saved = power(busy, frame);
  unit->schedule.run();
  ASSERT_TRUE(save_point());
  unit->schedule.run();
  ASSERT_TRUE(save_point());
  ASSERT_TRUE(save_point());
  unit->schedule.run();
  unit->schedule.run();
  // The save points moved the CPU to boundaries and the video chip to columns
  // inside its lag; the frames themselves are the same.
  EXPECT_EQ(std::get<0>(saved->image()), std::get<0>(expected));
  EXPECT_EQ(std::get<1>(saved->image()), std::get<1>(expected));
  EXPECT_EQ(saved->frames_ended, 4);
  EXPECT_EQ(saved->writes.size(), plain->writes.size());
}

long address_space_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

TEST(UnitSchedule, PowerAgainReplacesTheCothreads) {
  auto owner = power(busy, frame);
  long before = 0;
  for (int i = 0; i < 51; ++i) {
    unit->samples.clear();
    unit->writes.clear();
    if (i == 1) before = address_space_kib();
    ASSERT_TRUE(unit->cpu.create(cpu_main, 3));
    ASSERT_TRUE(unit->video.create(video_main, 2));
    ASSERT_TRUE(unit->sound.create(sound_main, 3));
    unit->schedule.init_threads(unit->cpu.thread);
    unit->schedule.run();
  }
  EXPECT_LT(address_space_kib() - before, 2048);  // 50 leaked sets would hold 39 MiB
}

}  // namespace
