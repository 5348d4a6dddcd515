// A co-thread entry takes no argument, so each chip kind has one entry per
// unit; the chip's power registers itself here and gets that entry back.
#pragma once

template <class Chip>
class UnitEntry {
 public:
  using Entry = void (*)();

  static Entry bind(Chip& chip, int unit_id) {
    const int slot = unit_id == 2 ? 1 : 0;
    chips_[slot] = &chip;
    return slot ? run<1> : run<0>;
  }

 private:
  template <int slot>
  static void run() {
    chips_[slot]->main();
  }

  static inline Chip* chips_[2] = {};
};
