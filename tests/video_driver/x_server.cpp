/*
 * Before any test, a global test environment starts a private Xvfb, reads the display number Xvfb
 * picks, points DISPLAY at it and opens the connection that test_display returns. TearDown closes
 * that connection and terminates the server.
 */
#include "tests/video_driver/x_server.h"

// gtest before Xlib, whose macros (None, Status) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

Display* display = nullptr;

class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    // Through -displayfd, Xvfb writes its display number to the pipe's write end.
    ASSERT_EQ(pipe(fds), 0);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(fds[0]);
      int quiet = open("/dev/null", O_WRONLY);
      // The child's stdout and stderr go to /dev/null.
      dup2(quiet, 1);
      dup2(quiet, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      // This is reached only if exec fails, and it keeps the child out of the test runner.
      _exit(127);
    }
    // With the parent's write end closed, the read ends at EOF if Xvfb exits without writing,
    // leaving number empty.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    std::string name = ":" + number;
    // Code that connects by DISPLAY reaches this server.
    setenv("DISPLAY", name.c_str(), 1);
    display = XOpenDisplay(name.c_str());
    ASSERT_NE(display, nullptr);
  }

  void TearDown() override {
    if (display) XCloseDisplay(display);
    display = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

[[maybe_unused]] ::testing::Environment* const server = ::testing::AddGlobalTestEnvironment(new XServer);

}  // namespace

// Returns null before SetUp and after TearDown.
_XDisplay* test_display() { return display; }
