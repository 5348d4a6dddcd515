/*
 * Runs the unit's SN76489 on a co-thread made at power, sends each finished sample to the host,
 * and serves the Game Gear stereo port, syncing the chip with the CPU before each write.
 */
#include "core/psg_unit.h"

#include <algorithm>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/sn76489.h"
#include "core/system.h"
#include "core/unit_entry.h"

namespace {

// One chip step is 16 CPU cycles, or 48 clock units.
constexpr std::int32_t kStepCost = SN76489::cycles_per_step * 3;

}  // namespace

PsgUnit::PsgUnit(System& unit, Cpu& cpu, Bus& bus, SN76489& chip) : unit_(unit), cpu_(cpu), chip_(chip) {
  bus.attach_port(Bus::GgStereo, this);
}

std::uint8_t PsgUnit::read(unsigned) { return cpu_.open_bus(); }

void PsgUnit::write(unsigned, std::uint8_t value) {
  cpu_.synchronize_psg();
  chip_.write_stereo(value);
}

bool PsgUnit::power() {
  const bool made = chip_.create(UnitEntry<PsgUnit>::bind(*this, unit_.id), 3);
  const bool stereo = unit_.system_type == SystemType::GameGear && !unit_.runs_as_sms();
  const bool buffers = chip_.set_up(stereo, unit_.european_layout() ? SN76489::pal_clock : SN76489::ntsc_clock);
  return made && buffers;
}

// Every step due before the CPU's time runs in one go, at least one, as one
// step after another would, and goes back once level.
void PsgUnit::main() {
  const int source = unit_.id == 2 ? 2 : 0;
  std::int16_t left[SN76489::max_block_samples], right[SN76489::max_block_samples];
  for (;;) {
    const std::int64_t behind = -std::int64_t{chip_.clock};
    // The steps due are rounded up and clamped to 1 through max_block_steps. For example, a clock
    // of -100 gives (100 + 47) / 48 = 3 steps, and add_cost of 144 leaves the clock at 44, so
    // control returns to the CPU.
    const long steps =
        long(std::clamp<std::int64_t>((behind + kStepCost - 1) / kStepCost, 1, SN76489::max_block_steps));
    const long made = chip_.run(steps, left, right);
    for (long i = 0; i < made; ++i) unit_.host().audio_sample(left[i], right[i], source);
    chip_.add_cost(std::int32_t(steps) * kStepCost, cpu_.thread);
  }
}
