// The fixture pipeline (assembler, linker, flat binary) must give exactly the
// bytes of each undocumented form, and absolute labels must resolve.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

TEST(Toolchain, AssemblesUndocumentedFormsAtAbsoluteAddresses) {
  std::ifstream in(VANTREL_FIXTURES "/undocumented_forms.bin", std::ios::binary);
  ASSERT_TRUE(in) << "fixture not built";
  std::vector<unsigned char> bin((std::istreambuf_iterator<char>(in)), {});
  const std::vector<unsigned char> expected = {
      0xDD, 0x67,              // ld ixh,a
      0xFD, 0x7D,              // ld a,iyl
      0xCB, 0x30,              // sll b
      0xDD, 0xCB, 0x05, 0x01,  // rlc (ix+5),c
      0xED, 0x70,              // in f,(c)
      0xED, 0x71,              // out (c),0
      0xC3, 0x20, 0x00,        // jp 0x0020
  };
  ASSERT_EQ(bin.size(), 0x21u);
  EXPECT_EQ(std::vector<unsigned char>(bin.begin(), bin.begin() + expected.size()), expected);
  EXPECT_EQ(bin[0x20], 0x76);  // halt at the label
}
