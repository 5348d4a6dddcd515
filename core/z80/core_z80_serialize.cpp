/*
 * Saves or loads the processor's state through one stream, field by field, in one fixed order that
 * both directions share, so saving and loading must keep the same order.
 */
#include "core/z80/core_z80.h"
#include "core/z80/serializer.h"

void Z80State::serialize(Serializer& stream) {
  // A flag kept as a byte: saved as 0 or 1, loaded as the byte read.
  if (stream.mode() == Serializer::Save) redispatch = redispatch != 0;
  stream.int16(key);
  stream.ubyte(redispatch);
  stream.boolean(halted);
  stream.boolean(nmi_pending);
  stream.boolean(irq_pending);
  stream.ubyte(im);
  stream.boolean(hold_off);
  stream.boolean(iff1);
  stream.boolean(iff2);
  // Each bank goes as eight words, from AF through PC, with the working bank first.
  for (Bank* bank : {&regs, &alt})
    for (uint16_t* word : {&bank->af, &bank->bc, &bank->de, &bank->hl, &bank->ix, &bank->iy, &bank->sp, &bank->pc})
      stream.int16(*word);
  stream.ubyte(r);
  stream.ubyte(i);
  stream.ubyte(op_data);
  stream.byte(displacement);
  stream.int16(op_address);
  stream.ubyte(bus_latch);
}
