// How long a test waits for an event that comes in its own time: a window
// manager's answer, a server's start, a thread's or a child's reaction. Far
// beyond what the busiest machine takes, so that only an event that never
// comes reaches it; a wait on it is red only on a fault. The shell tests
// under X have the same bound (EVENT_BOUND in scripts/x_window.sh).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

inline constexpr std::chrono::seconds kEventBound{60};
inline constexpr int kEventBoundMs = 60000;

// Looks at `done` every `look` until it holds; false once the event bound
// has passed first.
inline bool await_event(const std::function<bool()>& done,
                        std::chrono::milliseconds look = std::chrono::milliseconds(10)) {
  const auto give_up = std::chrono::steady_clock::now() + kEventBound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(look);
  }
  return true;
}
