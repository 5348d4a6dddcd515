/*
 * Derives clock and sample rate from the region; saves the core's state, then the address latch
 * and clock.
 */
#include "core/ym2413.h"

#include "core/codes.h"
#include "core/sn76489.h"
#include "core/z80/serializer.h"

long YM2413::clock_rate(int region) { return region == Region::Europe ? SN76489::pal_clock : SN76489::ntsc_clock; }

double YM2413::sample_rate(int region) { return double(clock_rate(region)) / cycles_per_sample; }

void YM2413::serialize(Serializer& s) {
  YM2413CORE::serialize(s);
  s.ubyte(address);
  s.int32(clock);
}
