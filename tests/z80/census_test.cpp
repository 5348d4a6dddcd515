// The opcode table holds exactly the assigned keys and distinct handlers the
// instruction set implies; the shared handlers are shared.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "tests/z80/trace_support.h"

namespace {

using Handler = Core_z80::Handler;

// Member pointers have no order; their bits do.
std::array<uintptr_t, 2> identity(Handler h) {
  static_assert(sizeof(Handler) == 2 * sizeof(uintptr_t));
  std::array<uintptr_t, 2> id;
  std::memcpy(id.data(), &h, sizeof h);
  return id;
}

TEST(Census, AssignedKeysAndDistinctHandlers) {
  auto c = make_core();
  const Handler fallback = Trace_core::fallback_entry();
  std::set<std::array<uintptr_t, 2>> handlers;
  int assigned = 0;
  int by_prefix[256] = {};
  for (int k = 0; k < 65536; ++k) {
    if (c->opcode_table[k] == fallback) continue;
    ++assigned;
    ++by_prefix[k >> 8];
    handlers.insert(identity(c->opcode_table[k]));
  }
  EXPECT_EQ(assigned, 758);
  EXPECT_EQ(handlers.size(), 738u);
  EXPECT_EQ(by_prefix[0x00], 252);
  EXPECT_EQ(by_prefix[0xCB], 256);
  EXPECT_EQ(by_prefix[0xED], 78);
  EXPECT_EQ(by_prefix[0xDD], 86);
  EXPECT_EQ(by_prefix[0xFD], 86);
  for (int prefix = 1; prefix < 256; ++prefix) {
    if (prefix != 0xCB && prefix != 0xDD && prefix != 0xED && prefix != 0xFD) {
      EXPECT_EQ(by_prefix[prefix], 0) << prefix;
    }
  }
  for (int op : {0xCB, 0xDD, 0xED, 0xFD}) EXPECT_TRUE(c->opcode_table[op] == fallback) << op;
}

TEST(Census, SharedHandlers) {
  auto c = make_core();
  const auto& t = c->opcode_table;
  const std::vector<std::vector<int>> groups = {
      {0xED46, 0xED4E, 0xED66, 0xED6E},
      {0xED56, 0xED76},
      {0xED5E, 0xED7E},
      {0xED44, 0xED4C, 0xED54, 0xED5C, 0xED64, 0xED6C, 0xED74, 0xED7C},
      {0xED45, 0xED55, 0xED65, 0xED75},
      {0xED4D, 0xED5D, 0xED6D, 0xED7D},
      {0x002A, 0xED6B},
      {0x0022, 0xED63},
  };
  for (const auto& g : groups) {
    for (int k : g) EXPECT_TRUE(t[k] == t[g[0]]) << std::hex << k;
  }
  EXPECT_FALSE(t[0xED45] == t[0xED4D]);  // RETN and RETI stay two handlers
  EXPECT_FALSE(t[0x0084] == t[0xDD84]);  // ADD A,H and ADD A,IXh
  EXPECT_FALSE(t[0xDD84] == t[0xFD84]);
}

}  // namespace
