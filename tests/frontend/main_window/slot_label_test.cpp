// Slot menu labels; run with LC_ALL=C and TZ=UTC, so names and times are fixed.
#include <gtest/gtest.h>

#include "frontend/main_window/slot_label.h"

namespace {

struct LabelCase {
  int slot;
  std::int64_t stamp;
  const char* label;
};

const LabelCase label_cases[] = {
    {0, 0, "1"},
    {2, 0, "3"},
    {9, 0, "10"},
    {0, 1700000000, "1 - Tue 14. November 2023 - 22:13:20"},
    {2, 1614834367, "3 - Thu 4. March 2021 - 05:06:07"},
    {2, (std::int64_t(1) << 32) + 1614834367, "3 - Thu 4. March 2021 - 05:06:07"},
    {4, 1704067205, "5 - Mon 1. January 2024 - 00:00:05"},
    {0, (std::int64_t(1) << 32) + 1700000000, "1 - Tue 14. November 2023 - 22:13:20"},  // low 32 bits only
    {1, std::int64_t(1) << 32, "2 - Thu 1. January 1970 - 00:00:00"},  // a stamp, although its low bits are 0
    {9, 0xFFFFFFFF, "10 - Sun 7. February 2106 - 06:28:15"},           // unsigned, past 2038
};

TEST(SlotLabel, NumberAndLocalDateAndTime) {
  for (const LabelCase& c : label_cases)
    EXPECT_EQ(slot_label(c.slot, c.stamp).toStdString(), c.label) << c.slot << " " << c.stamp;
}

}  // namespace
