/*
 * Joins the YM2413 to the bus's three FM ports and, for unit 1, runs it on a co-thread that emits
 * one sample a pass and charges its cost to the CPU's thread. Each port access first brings the
 * chip up to the CPU's time.
 */
#include "core/fm_unit.h"

#include "core/bus.h"
#include "core/cpu.h"
#include "core/system.h"
#include "core/unit_entry.h"
#include "core/ym2413.h"

FmUnit::FmUnit(System& unit, Cpu& cpu, Bus& bus, YM2413& chip) : unit_(unit), cpu_(cpu), chip_(chip) {
  for (unsigned device : {Bus::FmAddress, Bus::FmData, Bus::FmControl}) bus.attach_port(device, this);
}

std::uint8_t FmUnit::read(unsigned device) {
  cpu_.synchronize_fm();
  // The control port answers the output-enable flag in bit 0 with the top five bits set; the other
  // two ports read open bus.
  if (device == Bus::FmControl) return std::uint8_t(chip_.output_enabled() | 0xF8);
  return cpu_.open_bus();
}

void FmUnit::write(unsigned device, std::uint8_t value) {
  cpu_.synchronize_fm();
  if (device == Bus::FmAddress)
    chip_.address = value;
  else if (device == Bus::FmData)
    chip_.write(chip_.address, value);
  else
    chip_.set_output_enable(value & 1);
}

bool FmUnit::power() {
  chip_.reset();
  if (unit_.id != 1) return true;
  // Unit 2 only resets its chip and creates no co-thread.
  return chip_.create(UnitEntry<FmUnit>::bind(*this, unit_.id), 3);
}

void FmUnit::main() {
  for (;;) {
    const int sample = chip_.next_sample();
    // The mono sample goes to both channels as source 1.
    unit_.host().audio_sample(sample, sample, 1);
    chip_.add_cost(YM2413::sample_cost, cpu_.thread);
  }
}
