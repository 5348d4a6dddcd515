// Built with AddressSanitizer: the frames of a co-thread deleted while it was
// suspended never return, so the guards the sanitizer put around their
// locals would stay behind in that memory and be found by whatever runs on
// the next stack mapped there (a false overflow in a library's memcpy).
#include "lib/cothread/cothread.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kStack = 256 * 1024;
// The part of a stack that the test looks at, below the frame near its top
// that looks (whose own guards lie just below it).
constexpr std::size_t kSkip = 4 * 1024;
constexpr std::size_t kBelow = 64 * 1024;

cothread_t host = nullptr;
const volatile char* guarded_at = nullptr;
const void* poisoned_below = nullptr;
const char* probe_at = nullptr;

// Left suspended for good some way down, in frames with guarded locals.
__attribute__((noinline)) void suspend_in_guarded_frames(int depth) {
  volatile char buffer[256];
  buffer[0] = static_cast<char>(depth);
  if (depth > 0) {
    suspend_in_guarded_frames(depth - 1);
    return;
  }
  guarded_at = buffer;
  cothread_switch(host);
}

void suspended() {
  suspend_in_guarded_frames(32);
  for (;;) cothread_switch(host);
}

// What lies below its own frame is stack still unused: nothing may be
// guarded there.
void fresh() {
  char probe = 0;
  probe_at = &probe;
  const auto below = reinterpret_cast<std::uintptr_t>(&probe) - kBelow;
  poisoned_below = __asan_region_is_poisoned(reinterpret_cast<void*>(below), kBelow - kSkip);
  for (;;) cothread_switch(host);
}

}  // namespace

TEST(CothreadSanitizer, ANewStackWhereASuspendedOneLayIsClean) {
  host = cothread_active();
  bool reused = false;
  for (int i = 0; i < 8; ++i) {
    cothread_t old = cothread_create(kStack, suspended);
    ASSERT_NE(old, nullptr);
    cothread_switch(old);
    cothread_delete(old);
    cothread_t next = cothread_create(kStack, fresh);
    ASSERT_NE(next, nullptr);
    cothread_switch(next);
    cothread_delete(next);
    const auto guarded = reinterpret_cast<std::uintptr_t>(guarded_at);
    const auto probe = reinterpret_cast<std::uintptr_t>(probe_at);
    if (guarded >= probe - kSkip || guarded < probe - kBelow) continue;  // mapped elsewhere
    reused = true;
    EXPECT_EQ(poisoned_below, nullptr) << i;
  }
  EXPECT_TRUE(reused) << "no new stack was ever mapped where the old one lay";
}
