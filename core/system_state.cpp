#include <algorithm>
#include <ctime>
#include <initializer_list>

#include "core/system.h"
#include "core/unit_timing.h"
#include "core/z80/serializer.h"
#include "lib/bytes/little_endian.h"

namespace {

// A chip's clock balance at a save point stays within an instruction or a
// step of the CPU; a damaged image must not make one chip run or wait for
// minutes of emulated time in one go.
constexpr std::int32_t kClockBound = UnitTiming::line_length * 4;

std::int32_t bounded_clock(std::int32_t clock) { return std::clamp(clock, -kClockBound, kClockBound); }

}  // namespace

void System::serialize(Serializer& s) {
  serialize_block(s);
  bus.serialize(s);
  cpu.serialize(s);
  psg.serialize(s);
  ym2413.serialize(s);
  vdp.serialize(s);
  controllers.serialize(s);
}

void System::serialize_block(Serializer& s) {
  s.bytes(video_ram.data, video_ram.size());
  s.bytes(work_ram.data, work_ram.size());
  s.bytes(sg_ram.data, sg_ram.size());
  if (battery_ram.size()) s.bytes(battery_ram.data, battery_ram.size());
  if (extra_ram.size()) s.bytes(extra_ram.data, extra_ram.size());
  std::uint32_t saved_region = std::uint32_t(region);
  s.uint32(revision);
  s.uint32(saved_region);
  s.boolean(fm);
  if (s.mode() == Serializer::Load) region = int(saved_region);
}

// A unit that cannot save has no image size: a linked Game Gear must not
// keep the size of the cartridge before it.
void System::measure_state_size() {
  state_size = 0;
  if (!can_save()) return;
  Serializer s(Serializer::Measure);
  std::uint32_t version = state_version;
  std::int64_t stamp = 0;
  s.uint32(version);
  s.int64(stamp);
  serialize(s);
  state_size = s.position();
}

std::int64_t System::state_time(const std::uint8_t* image, std::uint32_t size) {
  if (!image || size < state_header_size) return 0;
  std::uint64_t stamp = 0;
  for (int i = 0; i < 8; ++i) stamp |= std::uint64_t{image[4 + i]} << (8 * i);
  return static_cast<std::int64_t>(stamp);
}

// A linked Game Gear shares its frames with the second unit, which no image
// holds; only a cartridge run as a Master System stands alone.
bool System::can_save() const { return cart.loaded && (!link_mode || runs_as_sms()); }

bool System::save_state(std::uint8_t* buffer, std::uint32_t capacity) {
  if (!can_save() || !buffer || !state_size) return false;
  Serializer s(Serializer::Save, state_size);
  if (!s.data() || capacity < state_size) return false;
  if (!run_to_save_point()) return false;
  std::uint32_t version = state_version;
  std::int64_t stamp = static_cast<std::int64_t>(std::time(nullptr));
  s.uint32(version);
  s.int64(stamp);
  serialize(s);
  if (s.overrun() || capacity < s.position()) return false;
  std::copy(s.data(), s.data() + s.position(), buffer);
  return true;
}

// The fields that no running unit can hold, read straight from the image so
// that a refusal comes before anything is changed.
bool System::sane_state_image(const std::uint8_t* image) const {
  auto word = [image](std::uint32_t at) { return get_le32(image + at); };
  if (word(0) != state_version) return false;
  const std::uint32_t region_at = state_header_size + video_ram.size() + work_ram.size() + sg_ram.size() +
                                  battery_ram.size() + extra_ram.size() + 4;
  const std::uint32_t saved_region = word(region_at);
  return saved_region == std::uint32_t(Region::Usa) || saved_region == std::uint32_t(Region::Japan) ||
         saved_region == std::uint32_t(Region::Europe);
}

// Fresh co-threads for every chip, all or none: the old ones are dropped only
// once each chip has its new stack, so a failure leaves the unit running.
bool System::restart_threads() {
  Processor* chips[] = {&cpu, &vdp, &psg, &ym2413};
  cothread_t made[4] = {};
  bool complete = true;
  for (int i = 0; i < 4; ++i) {
    if (!chips[i]->thread) continue;  // no FM co-thread on the second unit
    made[i] = cothread_create(Processor::stack_size, chips[i]->entry_point);
    complete = complete && made[i];
  }
  for (int i = 0; i < 4; ++i) {
    if (!made[i]) continue;
    if (complete) std::swap(chips[i]->thread, made[i]);
    cothread_delete(made[i]);
  }
  return complete;
}

bool System::load_state(const std::uint8_t* image, std::uint32_t size) {
  if (!can_save() || !image || !state_size || size < state_size || !schedule.runnable()) return false;
  if (!sane_state_image(image)) return false;
  Serializer s(Serializer::Load, state_size);
  if (!s.data() || !restart_threads()) return false;
  std::copy(image, image + state_size, s.data());
  std::uint32_t version = 0;
  std::int64_t stamp = 0;
  s.uint32(version);
  s.int64(stamp);
  serialize(s);
  for (Processor* chip : {static_cast<Processor*>(&cpu), static_cast<Processor*>(&vdp), static_cast<Processor*>(&psg),
                          static_cast<Processor*>(&ym2413)})
    chip->clock = bounded_clock(chip->clock);
  bus.remap();
  vdp.update_mode();
  vdp.finish_load();
  vdp.stop_at_column = false;
  schedule.restart(vdp.thread);
  return true;
}
