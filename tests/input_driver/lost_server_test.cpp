// The X server gone under the program (it crashed, the session ended): the
// input driver's own connections only go dead. Xlib's way with a broken
// connection is exit() from whichever thread meets it first, the pointer
// grab's thread too, while the program is ending on its own: two exits at
// once, and nothing the end saves is saved.
#include "platform/input_keyboard.h"
#include "platform/input_mouse.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "devkit/x_server/x_server.h"
#include "tests/support/event_bound.h"

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace {

constexpr int no_server = 77;

// In a process of its own, on a server of its own: an exit ends the
// process, and the test's display stays up for the other tests. Its exit
// code: 0 when the keyboard and the mouse, the pointer held, answered every
// call once their server had gone, with no key down and nothing grabbed,
// and closed here once the grab's thread had met the broken connection.
int use_after_the_server_crashed() {
  PrivateXServer server("640x480x24");
  if (!server.running()) return no_server;
  Display* owner = XOpenDisplay(nullptr);  // the window's, as the toolkit's connection is
  if (!owner) return no_server;
  const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 320, 240, 0, 0, 0);
  XMapWindow(owner, window);
  XSetInputFocus(owner, window, RevertToPointerRoot, CurrentTime);
  XSync(owner, False);
  X11Keyboard keyboard;
  X11Mouse mouse;
  if (!keyboard.open() || !mouse.open(window)) return 2;
  mouse.set_exclusive(true);
  mouse.acquire();

  server.crash();
  bool answered = true;
  MouseReading reading;
  for (int call = 0; call < 20; ++call) {
    std::uint8_t keys[256];
    answered = answered && keyboard.read(keys) && std::all_of(keys, keys + 256, [](std::uint8_t k) { return k == 0; });
    mouse.acquire();  // the grab's thread meets the broken connection, if it has not yet
    mouse.read(reading);
  }
  answered = answered && !mouse.acquire() && !mouse.read(reading);
  mouse.close();  // waits for the grab's thread, which has ended
  keyboard.close();
  return answered ? 0 : 3;  // the owner's connection is left alone: it is the toolkit's
}

// The child's end, or -1 when it was still running after the event bound (a
// call that waits for ever), and was killed.
pid_t wait_for(pid_t child, int& status) {
  pid_t ended = 0;
  if (await_event([&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; }, std::chrono::milliseconds(50)))
    return ended;
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

TEST(LostServer, TheInputConnectionsOfAServerThatWentOnlyGoDead) {
  const pid_t child = fork();
  if (child == 0) _exit(use_after_the_server_crashed());
  int status = 0;
  ASSERT_EQ(wait_for(child, status), child) << "a call on a connection of the gone server waits for ever";
  if (WIFEXITED(status) && WEXITSTATUS(status) == no_server) GTEST_SKIP() << "no Xvfb";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: Xlib ended the process; 2: not opened; 3: a call answered wrong";
}

}  // namespace
