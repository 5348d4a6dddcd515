// The instruction exerciser named by ZEX_PROGRAM runs to its end under the
// CP/M harness and every group it checks prints "OK".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devkit/cpm_machine/cpm_machine.h"

TEST(Exerciser, EveryGroupPasses) {
  auto m = std::make_unique<Cpm_machine>();
  ASSERT_TRUE(m->load(VANTREL_TESTROMS "/cpu/" ZEX_PROGRAM)) << "cannot read " ZEX_PROGRAM;
  // Both exercisers finish in about 46.7 billion cycles.
  ASSERT_TRUE(m->run(60'000'000'000ull)) << m->output;
  const std::string& out = m->output;
  EXPECT_NE(out.find("Tests complete"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  size_t groups = 0;
  for (size_t p = out.find("  OK"); p != std::string::npos; p = out.find("  OK", p + 1)) ++groups;
  EXPECT_EQ(groups, 67u) << out;
}
