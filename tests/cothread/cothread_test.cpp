// The co-thread switch: control order, the callee-saved context, the stack a
// new co-thread starts on, and the cost of making and freeing co-threads.
#include "lib/cothread/cothread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
// The test expects each of the six out slots to come back as seed + i after the switch, for
// example 0x2000 through 0x2005 for seed 0x2000.
void probe_switch(cothread_t target, std::uint64_t seed, std::uint64_t out[6]);
void probe_entry();
void probe_entry_body();
// Zeroed before each create, so a nonzero value afterwards shows that probe_entry ran and wrote
// the stack pointer it saw.
extern std::uint64_t probe_entry_rsp;
}

namespace {

cothread_t host;
cothread_t first;
cothread_t second;
// Each entry appends a mark here, so the order in which the co-threads ran can be read back as a
// single string.
std::string trace;

// Traced through the test: the host enters first ("a1"), which enters second ("b1"), which resumes
// first ("a2"), which returns to the host ("h"). The host then resumes second after its switch
// ("b2").
void first_entry() {
  trace += "a1 ";
  cothread_switch(second);
  trace += "a2 ";
  cothread_switch(host);
  // The endless switch keeps the entry from returning, since a returning entry stops the program.
  for (;;) cothread_switch(host);
}

void second_entry() {
  trace += "b1 ";
  cothread_switch(first);
  trace += "b2 ";
  for (;;) cothread_switch(host);
}

TEST(Cothread, ControlPassesOnlyAtSwitches) {
  host = cothread_active();
  EXPECT_EQ(cothread_active(), host);
  first = cothread_create(65536, first_entry);
  second = cothread_create(65536, second_entry);
  ASSERT_TRUE(first && second);
  trace.clear();
  cothread_switch(first);
  trace += "h ";
  cothread_switch(second);
  EXPECT_EQ(trace, "a1 b1 a2 h b2 ");
  EXPECT_EQ(cothread_active(), host);
  cothread_delete(first);
  cothread_delete(second);
}

cothread_t seen_inside;

void report_self() {
  seen_inside = cothread_active();
  for (;;) cothread_switch(host);
}

TEST(Cothread, ActiveNamesTheRunningCothread) {
  host = cothread_active();
  cothread_t thread = cothread_create(4096, report_self);
  cothread_switch(thread);
  EXPECT_EQ(seen_inside, thread);
  cothread_switch(thread);  // a switch into the running one changes nothing
  // The test expects that deleting the active co-thread, here the host, leaves cothread_active()
  // still returning host.
  cothread_delete(cothread_active());
  EXPECT_EQ(cothread_active(), host);
  cothread_delete(thread);
}

void clobber_registers() {
  std::uint64_t scratch[6];
  for (;;) probe_switch(host, 0x5550, scratch);
}

TEST(Cothread, CalleeSavedRegistersSurviveTheRoundTrip) {
  host = cothread_active();
  cothread_t thread = cothread_create(65536, clobber_registers);
  // With 0x1000 the thread starts at its entry. With 0x2000 it resumes inside its own
  // probe_switch. Both times it switches back with 0x5550 values loaded, so the host's registers
  // must be restored by the switch, not left as they were.
  for (std::uint64_t seed : {0x1000u, 0x2000u}) {  // entry, then resume
    std::uint64_t out[6] = {};
    probe_switch(thread, seed, out);
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(out[i], seed + i) << "register " << i;
  }
  cothread_delete(thread);
}

}  // namespace

extern "C" void probe_entry_body() {
  for (;;) cothread_switch(host);
}

namespace {

TEST(Cothread, EntryRunsOnAnAlignedStack) {
  host = cothread_active();
  // Sizes of 0, 100 and 4095 must still give a usable stack with the same alignment.
  for (std::size_t size : {0u, 100u, 4095u, 65536u, 262144u}) {
    probe_entry_rsp = 0;
    cothread_t thread = cothread_create(size, probe_entry);
    ASSERT_TRUE(thread);
    cothread_switch(thread);
    ASSERT_NE(probe_entry_rsp, 0u);
    EXPECT_EQ((probe_entry_rsp + 8) % 16, 0u) << "size " << size;  // as after a call
    cothread_delete(thread);
  }
}

// Each level fills a 200-byte volatile frame with depth + i, truncated to a byte. For example,
// depth 0 returns 7, and depth 1 returns 7 + frame[1] = 7 + 2 = 9.
std::uint64_t recurse(unsigned depth) {
  volatile std::uint8_t frame[200];
  for (unsigned i = 0; i < sizeof frame; ++i) frame[i] = static_cast<std::uint8_t>(depth + i);
  if (depth == 0) return frame[7];
  return recurse(depth - 1) + frame[depth % sizeof frame];
}

std::uint64_t recursion_result;
unsigned recursion_depth;

void deep_entry() {
  recursion_result = recurse(recursion_depth);
  for (;;) cothread_switch(host);
}

TEST(Cothread, DeepRecursionFitsTheStack) {
  host = cothread_active();
  recursion_depth = 600;  // over half of a 256 KiB stack
  cothread_t thread = cothread_create(262144, deep_entry);
  cothread_switch(thread);
  // Cleared so the comparison below sees only the value the second co-thread stores. The expected
  // value is computed on the host's own stack.
  recursion_result = 0;
  std::uint64_t expected = recurse(recursion_depth);
  cothread_delete(thread);
  thread = cothread_create(262144, deep_entry);
  cothread_switch(thread);
  EXPECT_EQ(recursion_result, expected);
  cothread_delete(thread);
}

void endless_recursion_entry() {
  // No 16 KiB stack can hold this depth, so recursion runs until it leaves the stack.
  recursion_depth = 1u << 30;
  recursion_result = recurse(recursion_depth);
  for (;;) cothread_switch(host);
}

void returning_entry() {}

TEST(CothreadDeathTest, StackOverflowHitsTheGuardPage) {
  // The threadsafe style runs the death statement in a freshly executed copy of the test binary
  // rather than a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        host = cothread_active();
        cothread_switch(cothread_create(16384, endless_recursion_entry));
      },
      "");
}

TEST(CothreadDeathTest, ReturningEntryStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(cothread_switch(cothread_create(16384, returning_entry)), "entry function returned");
}

TEST(Cothread, CreateReportsMemoryExhaustion) {
  // Neither request can be met, one for 4 PiB and one within 8 of SIZE_MAX, and each must return
  // nullptr.
  EXPECT_EQ(cothread_create(std::size_t{1} << 52, returning_entry), nullptr);
  EXPECT_EQ(cothread_create(~std::size_t{0} - 8, returning_entry), nullptr);
}

// /proc/self/maps has one line per mapping, so an unchanged count shows that each delete undid its
// create's mappings.
long mapping_count() {
  std::ifstream maps("/proc/self/maps");
  long lines = 0;
  for (std::string line; std::getline(maps, line);) ++lines;
  return lines;
}

long resident_kib() {
  std::ifstream status("/proc/self/status");
  // stol skips the spaces after "VmRSS:" and stops at " kB", giving KiB. The function returns -1
  // if the line is absent.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void touch_and_return() {
  volatile std::uint8_t page[8192];
  // Writing every 512 bytes makes all of the 8 KiB resident, so a stack that is never freed would
  // show in RSS.
  for (unsigned i = 0; i < sizeof page; i += 512) page[i] = 1;
  for (;;) cothread_switch(host);
}

TEST(Cothread, TenThousandCyclesKeepMemoryFlat) {
  host = cothread_active();
  auto cycle = [] {
    cothread_t thread = cothread_create(262144, touch_and_return);
    ASSERT_TRUE(thread);
    cothread_switch(thread);
    cothread_delete(thread);
  };
  for (int i = 0; i < 100; ++i) cycle();
  const long maps = mapping_count();
  const long rss = resident_kib();
  for (int i = 0; i < 10000; ++i) cycle();
  EXPECT_EQ(mapping_count(), maps);
  EXPECT_LT(resident_kib() - rss, 16384);  // a leak would hold 80 MiB of touched stack
}

TEST(Cothread, ProgramStackIsNotExecutable) {
  FILE* pipe = popen("readelf -lW /proc/self/exe 2>&1", "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char chunk[4096];
  for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  pclose(pipe);
  const auto at = out.find("GNU_STACK");
  ASSERT_NE(at, std::string::npos) << out;
  // Only the GNU_STACK header line is kept, so the flag checks cannot match another segment's
  // flags.
  const std::string line = out.substr(at, out.find('\n', at) - at);
  EXPECT_NE(line.find("RW "), std::string::npos) << line;
  EXPECT_EQ(line.find("RWE"), std::string::npos) << line;
}

}  // namespace
