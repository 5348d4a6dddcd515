/*
 * Tests CheatTable's decoding of cheat codes in two forms, its filter that swaps a byte read at an
 * address, the rule that only the first entry for an address counts, its limit of twenty entries,
 * and its single shared instance. Decoding yields a CheatCode whose kind is 1 for the nine-digit
 * form with a compare value and 0 for the six- or eight-digit form without one. Per the rows
 * below, case, dashes, spaces and colons are ignored, and any wrong length or non-hex digit is
 * refused.
 */
#include <gtest/gtest.h>

#include "core/cheat_table.h"

namespace {

// Rows with ok false only check that decode refuses them, so their other fields are left at zero.
TEST(CheatDecoding, CodeForms) {
  const struct {
    const char* text;
    bool ok;
    int kind;
    unsigned address, value, compare;
  } cases[] = {
      {"3A5-C2E-5F1", true, 1, 0x15C2, 0x3A, 0xEE},
      {"7E0-F3C-2A9", true, 1, 0x30F3, 0x7E, 0xF0},
      {"7e0f3c2a9", true, 1, 0x30F3, 0x7E, 0xF0},
      {"7E0 F3C:2A9", true, 1, 0x30F3, 0x7E, 0xF0},
      {"00C0FFEE", true, 0, 0xC0FF, 0xEE, 0},
      {"00C0-FFEE", true, 0, 0xC0FF, 0xEE, 0},
      {"C0FFEE", true, 0, 0xC0FF, 0xEE, 0},
      {"C0FFE", false, 0, 0, 0, 0},
      {"C0FFEEE", false, 0, 0, 0, 0},
      {"C0FFEG", false, 0, 0, 0, 0},
      {"7E0-F3C-2AX", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CheatCode e{};
    ASSERT_EQ(CheatTable::decode(c.text, e), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(e.kind, c.kind) << c.text;
    EXPECT_EQ(e.address, c.address) << c.text;
    EXPECT_EQ(e.value, c.value) << c.text;
    // Only kind 1 checks compare, because the kind-0 rows say nothing about it.
    if (c.kind == 1) {
      EXPECT_EQ(e.compare, c.compare) << c.text;
    }
  }
}

// filter returns the byte it was given whenever no entry matches the address, or when a kind-1
// entry's compare differs from that byte, as with 0xF1 at 0x30F3.
TEST(CheatTable, FilterReplacesMatchingReads) {
  CheatTable table;
  EXPECT_EQ(table.filter(0xC0FF, 0x12), 0x12);
  ASSERT_TRUE(table.add("C0FFEE"));
  ASSERT_TRUE(table.add("7E0-F3C-2A9"));  // 0x30F3 := 0x7E when it reads 0xF0
  EXPECT_EQ(table.filter(0xC0FF, 0x12), 0xEE);
  EXPECT_EQ(table.filter(0x30F3, 0xF0), 0x7E);
  EXPECT_EQ(table.filter(0x30F3, 0xF1), 0xF1);
  EXPECT_EQ(table.filter(0x1234, 0x56), 0x56);
  table.clear();
  EXPECT_EQ(table.filter(0xC0FF, 0x12), 0x12);
}

// The second code is still accepted by add, but filter consults only the earlier entry for 0x30F3.
TEST(CheatTable, OnlyTheFirstEntryForAnAddressCounts) {
  CheatTable table;
  ASSERT_TRUE(table.add("7E0-F3C-2A9"));        // compare 0xF0
  ASSERT_TRUE(table.add("3A0-F3C-5F1"));        // same address 0x30F3, compare 0xEE
  EXPECT_EQ(table.filter(0x30F3, 0xEE), 0xEE);  // the second is never applied
  EXPECT_EQ(table.filter(0x30F3, 0xF0), 0x7E);
}

// Each generated code "C0iiii" puts value i at 0xC000+i. For i=19 that is "C01313", so 0xC013
// reads 0x13. The refused code for 0xD000 has no effect, and the failed add of "nonsense" leaves
// count at zero.
TEST(CheatTable, HoldsAtMostTwentyAndRefusalsLeaveItUnchanged) {
  CheatTable table;
  EXPECT_FALSE(table.add("nonsense"));
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.filter(0xC000, 1), 1);
  for (int i = 0; i < 20; i++) {
    char code[7];
    snprintf(code, sizeof code, "C0%02X%02X", i, i);
    ASSERT_TRUE(table.add(code)) << i;
  }
  EXPECT_FALSE(table.add("D00001"));
  EXPECT_EQ(table.count(), 20);
  EXPECT_EQ(table.filter(0xD000, 0x55), 0x55);
  EXPECT_EQ(table.filter(0xC013, 0x55), 0x13);
}

// instance returns the same object on every call.
TEST(CheatTable, OneSharedInstance) { EXPECT_EQ(&CheatTable::instance(), &CheatTable::instance()); }

}  // namespace
