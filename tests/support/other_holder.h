// Another process that takes a hold as a running copy of the program does
// (on its folder, on a save) and keeps it until it is killed, as a crash
// kills it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class OtherHolder {
 public:
  // `take` runs in the other process and says whether it holds; whatever it
  // holds must outlive it there (the process only waits afterwards).
  explicit OtherHolder(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const char held = take() ? 'y' : 'n';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    held_ = read(ready[0], &held, 1) == 1 && held == 'y';
    close(ready[0]);
  }
  ~OtherHolder() { crash(); }
  OtherHolder(const OtherHolder&) = delete;
  OtherHolder& operator=(const OtherHolder&) = delete;

  bool held() const { return held_; }
  void crash() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};
