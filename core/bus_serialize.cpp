/*
 * Passes memory control, each set's six register bytes and the EEPROM through the serializer; the
 * pages follow from these through remap().
 */
#include "core/bus.h"
#include "core/z80/serializer.h"

void Bus::serialize(Serializer& s) {
  s.ubyte(memory_control);
  for (Registers& r : sets)
    for (std::uint8_t* field : {&r.control, &r.bank0, &r.bank1, &r.bank2, &r.reg4, &r.reg5}) s.ubyte(*field);
  eeprom.serialize(s);
}
