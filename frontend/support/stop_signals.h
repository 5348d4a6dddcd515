// Ends the program the way closing its window does when the session asks it
// to stop (SIGTERM at log-out or from `kill`, SIGINT from a terminal's Ctrl+C,
// SIGHUP when the terminal goes): the event loop returns, so the cartridge's
// battery save and config.ini are written. A signal handler may do almost
// nothing, so it only marks the stop and wakes the event loop through a
// socket pair; work that runs outside the loop (the start's steps) looks at
// the mark.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class StopSignals : public QObject {
 public:
  // `stop` runs in the event loop once a stop signal has come.
  explicit StopSignals(std::function<void()> stop);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether a stop signal has come since this instance began to listen,
  // whether or not the event loop has run `stop` for it yet.
  bool came() const;

 private:
  static constexpr int signals_[] = {SIGTERM, SIGINT, SIGHUP};
  static void handle(int);
  void take();

  std::function<void()> stop_;
  int pair_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_[std::size(signals_)] = {};
};
