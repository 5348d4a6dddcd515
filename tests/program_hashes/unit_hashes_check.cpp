/*
 * Defines the one test every UnitHashes table runs: in a fresh process it builds the case's image,
 * runs 600 frames and sends back the hashes, which must equal the recorded ones.
 */
#include "tests/program_hashes/fresh_process.h"
#include "tests/program_hashes/hash_cases.h"

namespace hash_cases {

namespace {

constexpr long kFrames = 600;

}  // namespace

TEST_P(UnitHashes, StayAsRecorded) {
  const Case& c = GetParam();
  const auto result = unit_run::in_fresh_process([&] {
    std::vector<std::uint8_t> image = c.image();
    // An image that could not be read returns no bytes, so the unpack below fails with "no image".
    if (image.empty()) return unit_run::Bytes{};
    unit_run::Run run(std::move(image), c.setup);
    run.frames(kFrames);
    return unit_run::Packer().put(run.hashes()).bytes();
  });
  ASSERT_TRUE(result) << c.name << ": the run did not finish";
  Hashes got{};
  ASSERT_TRUE(unit_run::Unpacker(*result).get(got)) << c.name << ": no image";
  EXPECT_EQ(got, c.expected) << c.name << " now gives " << ::testing::PrintToString(got);
}

}  // namespace hash_cases
