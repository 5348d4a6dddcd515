#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <string>

#include "core/state_layout.h"
#include "core/state_tail.h"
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

// What the image names was judged before the load (classify_state): loading
// reads past it to the picture alone.
void System::serialize_tail(Serializer& s) {
  std::uint8_t console = std::uint8_t(system_type);
  std::uint8_t as_sms = runs_as_sms() ? 1 : 0;
  std::string digest = recorded_digest();
  s.ubyte(console);
  s.ubyte(as_sms);
  s.bytes(digest.data(), StateLayout::digest_size);
  vdp.serialize_picture(s);
  std::uint32_t blocks_end = state_size;
  std::uint32_t format = StateLayout::tail_format;
  char mark[sizeof StateLayout::mark];
  std::copy(std::begin(StateLayout::mark), std::end(StateLayout::mark), mark);
  s.uint32(blocks_end);
  s.uint32(format);
  s.bytes(mark, sizeof mark);
}

// The digest the core computed, as a tail records it: none (a cartridge the
// host identified itself) is all zero bytes.
std::string System::recorded_digest() const {
  const std::string& digest = cart.digest();
  if (digest.size() == StateLayout::digest_size) return digest;
  return std::string(StateLayout::digest_size, '\0');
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

std::uint32_t System::state_capacity() const {
  return state_size ? state_size + StateLayout::tail_size(StateLayout::most_picture_rows) : 0;
}

std::int64_t System::state_time(const std::uint8_t* image, std::uint32_t size) {
  if (!image || size < StateLayout::header) return 0;
  std::uint64_t stamp = 0;
  for (int i = 0; i < 8; ++i) stamp |= std::uint64_t{image[4 + i]} << (8 * i);
  return static_cast<std::int64_t>(stamp);
}

// A linked Game Gear shares its frames with the second unit, which no image
// holds; only a cartridge run as a Master System stands alone.
bool System::can_save() const { return cart.loaded && (!link_mode || runs_as_sms()); }

int System::save_state(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& length) {
  length = 0;
  if (!can_save() || !state_size) return StateSave::NoStates;
  if (!buffer || capacity < state_capacity()) return StateSave::NoRoom;
  Serializer s(Serializer::Save, state_capacity());
  if (!s.data()) return StateSave::NoRoom;
  if (!run_to_save_point()) return StateSave::NoSavePoint;
  std::uint32_t version = state_version;
  std::int64_t stamp = static_cast<std::int64_t>(std::time(nullptr));
  s.uint32(version);
  s.int64(stamp);
  serialize(s);
  serialize_tail(s);
  if (s.overrun()) return StateSave::NoRoom;
  std::copy(s.data(), s.data() + s.position(), buffer);
  length = s.position();
  return StateSave::Saved;
}

// The fields of the blocks that no running unit can hold, read straight from
// the image so that a refusal comes before anything is changed.
bool System::sane_state_blocks(const std::uint8_t* image) const {
  if (get_le32(image) != state_version) return false;
  const std::uint32_t saved_region = get_le32(image + StateLayout::region_field(battery_ram.size() + extra_ram.size()));
  return saved_region == std::uint32_t(Region::Usa) || saved_region == std::uint32_t(Region::Japan) ||
         saved_region == std::uint32_t(Region::Europe);
}

// What the record of a tail says of this unit's cartridge: Fits, or
// another console or cartridge.
int System::record_fit(const StateTail& tail) const {
  if (tail.console != system_type || tail.as_sms != runs_as_sms()) return StateFit::OtherConsole;
  return tail.digest == recorded_digest() ? StateFit::Fits : StateFit::OtherCartridge;
}

// An image without a tail tells its cartridge only by its length, which
// follows from the cartridge's RAM: one of another length is another
// cartridge's, and one of this length loads as it always has.
int System::classify_state(const std::uint8_t* image, std::uint32_t size) const {
  if (!can_save() || !state_size) return StateFit::NoStates;
  StateTail tail;
  switch (StateTail::find(image, size, tail)) {
    case StateTail::Broken: return StateFit::Damaged;
    case StateTail::Absent:
      if (!image || size < state_size) return StateFit::CutShort;
      if (size == state_size) return sane_state_blocks(image) ? StateFit::Unrecorded : StateFit::Damaged;
      // Longer, yet its tail begins as this unit's would: this cartridge's
      // image, cut short.
      if (size >= state_size + StateLayout::cartridge_record &&
          record_fit(StateTail::record(image + state_size)) == StateFit::Fits)
        return StateFit::CutShort;
      return StateFit::OtherCartridge;
    case StateTail::Whole: break;
  }
  if (const int fit = record_fit(tail); fit != StateFit::Fits) return fit;
  // The same cartridge always has the same blocks.
  if (tail.blocks_end != state_size || !sane_state_blocks(image)) return StateFit::Damaged;
  return StateFit::Fits;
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
  const int fit = classify_state(image, size);
  if ((fit != StateFit::Fits && fit != StateFit::Unrecorded) || !schedule.runnable()) return false;
  Serializer s(Serializer::Load, size);
  if (!s.data() || !restart_threads()) return false;
  std::copy(image, image + size, s.data());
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
  // The picture drawn before the save point: kept in the tail, or, in an
  // image made before states kept it, what can be drawn again.
  if (fit == StateFit::Fits)
    serialize_tail(s);
  else
    vdp.redraw_frame_in_progress();
  vdp.stop_at_column = false;
  schedule.restart(vdp.thread);
  return true;
}
