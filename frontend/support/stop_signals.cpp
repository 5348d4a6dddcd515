#include "frontend/support/stop_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace {

// The write end the handler wakes; -1 while no instance listens.
std::atomic<int> wake_end{-1};
// Set by the handler: lock-free, as a handler needs.
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) : stop_(std::move(stop)) {
  signalled = false;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair_) != 0) {
    pair_[0] = pair_[1] = -1;
    return;  // the signals keep their default: they still end the program
  }
  notifier_ = std::make_unique<QSocketNotifier>(pair_[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { take(); });
  wake_end = pair_[0];
  struct sigaction action = {};
  action.sa_handler = handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(signals_); ++i) sigaction(signals_[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
  if (pair_[0] < 0) return;
  for (std::size_t i = 0; i < std::size(signals_); ++i) sigaction(signals_[i], &previous_[i], nullptr);
  wake_end = -1;
  notifier_.reset();
  close(pair_[0]);
  close(pair_[1]);
}

bool StopSignals::came() const { return signalled; }

void StopSignals::handle(int) {
  const int interrupted_errno = errno;  // the code the handler interrupted may be about to read it
  signalled = true;
  const int end = wake_end;
  const char byte = 1;
  if (end >= 0) (void)!write(end, &byte, 1);
  errno = interrupted_errno;
}

void StopSignals::take() {
  char bytes[16];
  while (read(pair_[1], bytes, sizeof bytes) > 0) {
  }
  stop_();
}
