#include "core/ym2413.h"

#include "core/z80/serializer.h"

void YM2413::serialize(Serializer& s) {
  YM2413CORE::serialize(s);
  s.ubyte(address);
  s.int32(clock);
}
