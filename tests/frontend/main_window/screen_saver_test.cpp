// The screen saver is held off through the session bus only while a
// cartridge runs. Run on a private session bus (dbus-run-session), with a
// stand-in for the desktop's org.freedesktop.ScreenSaver service, and once
// with no session bus at all.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QThread>

#include "tests/frontend/main_window/mgui_fixture.h"

namespace {

// The same name serves both as the bus service and as the interface that handleMessage checks.
const QString service_name = QStringLiteral("org.freedesktop.ScreenSaver");
const QString object_path = QStringLiteral("/org/freedesktop/ScreenSaver");

// Answers on a connection of its own, from a thread of its own: the window
// calls it and waits for the answer on the main thread.
class FakeScreenSaver : public QDBusVirtualObject {
 public:
  // Inhibit records its first argument and the cookie it hands out, counting up from the starting
  // cookie; UnInhibit records the cookie it receives. Any other message returns false so the bus
  // can report it as unhandled. The mutex is needed because take runs on the main thread while
  // this runs on the fake's thread.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != service_name) return false;
    const QVariantList args = message.arguments();
    QMutexLocker lock(&mutex_);
    if (message.member() == QLatin1String("Inhibit") && args.size() == 2) {
      calls_.push_back("Inhibit " + args[0].toString().toStdString() + " " + std::to_string(next_cookie_));
      connection.send(message.createReply(QVariant::fromValue(next_cookie_++)));
      return true;
    }
    if (message.member() == QLatin1String("UnInhibit") && args.size() == 1) {
      calls_.push_back("UnInhibit " + std::to_string(args[0].toUInt()));
      connection.send(message.createReply());
      return true;
    }
    return false;
  }
  // Describes Inhibit(s, s) returning u and UnInhibit(u), so a caller that introspects the object
  // finds the two methods handled above.
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.ScreenSaver\">"
        "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method>"
        "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method>"
        "</interface>");
  }
  std::vector<std::string> take() {
    QMutexLocker lock(&mutex_);
    return std::exchange(calls_, {});
  }

 private:
  QMutex mutex_;
  std::vector<std::string> calls_;
  // The tests expect the first hold to get 41 and the next one 42.
  uint next_cookie_ = 41;
};

class ScreenSaver : public WindowTest {
 protected:
  // These tests need a session bus, so setup stops here when none is connected.
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run on a session bus";
  }
};

class ScreenSaverService : public ScreenSaver {
 protected:
  // The fake is served on a connection of its own named "fake" and opened on its own thread, so it
  // can answer while the main thread is blocked waiting inside the window's call; registration
  // runs on that thread as well.
  void SetUp() override {
    ScreenSaver::SetUp();
    thread_.start();
    fake_.moveToThread(&thread_);
    bool registered = false;
    in_thread([&] {
      QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
      registered = bus.registerVirtualObject(object_path, &fake_) && bus.registerService(service_name);
    });
    ASSERT_TRUE(registered);
  }
  // The service is removed and its connection closed on the fake's thread before that thread is
  // stopped and joined.
  void TearDown() override {
    in_thread([] {
      QDBusConnection(QStringLiteral("fake")).unregisterService(service_name);
      QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    });
    thread_.quit();
    thread_.wait();
    ScreenSaver::TearDown();
  }
  template <typename Work>
  void in_thread(Work work) {
    // BlockingQueuedConnection runs work on the thread that owns the fake and waits until it has
    // finished.
    QMetaObject::invokeMethod(&fake_, work, Qt::BlockingQueuedConnection);
  }

  FakeScreenSaver fake_;
  QThread thread_;
};

using Calls = std::vector<std::string>;

// A hold begins with a load and ends with unload using the same cookie; calling
// enable_cart_actions(true) again while running adds no second hold, and the next load gets cookie
// 42.
TEST_F(ScreenSaverService, HeldFromTheCartridgeStartToItsUnload) {
  window->load_recent("sms | /roms/game.sms");
  ASSERT_TRUE(host.running());
  EXPECT_EQ(fake_.take(), Calls{"Inhibit Vantrel 41"});
  window->enable_cart_actions(true);  // running on: no second hold
  EXPECT_EQ(fake_.take(), Calls{});
  probe->unload()->trigger();
  EXPECT_EQ(fake_.take(), Calls{"UnInhibit 41"});
  window->load_recent("sms | /roms/game.sms");
  EXPECT_EQ(fake_.take(), Calls{"Inhibit Vantrel 42"});
}

// Destroying the window releases a hold that is still active.
TEST_F(ScreenSaverService, ClosingTheWindowEndsTheHold) {
  window->load_recent("sms | /roms/game.sms");
  EXPECT_EQ(fake_.take(), Calls{"Inhibit Vantrel 41"});
  window.reset();
  EXPECT_EQ(fake_.take(), Calls{"UnInhibit 41"});
}

// Without the fake registered, nothing answers on the bus, so no hold is ever taken.
TEST_F(ScreenSaver, WithoutTheServiceNothingIsHeld) {
  ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(service_name));
  window->load_recent("sms | /roms/game.sms");
  ASSERT_TRUE(host.running());
  EXPECT_FALSE(probe->screen_saver().held());
  probe->unload()->trigger();
  EXPECT_FALSE(probe->screen_saver().held());
}

// Run apart, with the session bus address pointing nowhere.
class NoSessionBus : public WindowTest {};

// Load and unload work without any bus, and the window opens neither a question box nor an about
// box because of it.
TEST_F(NoSessionBus, ACartridgeStillRuns) {
  ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
  window->load_recent("sms | /roms/game.sms");
  ASSERT_TRUE(host.running());
  EXPECT_FALSE(probe->screen_saver().held());
  probe->unload()->trigger();
  EXPECT_FALSE(host.running());
  EXPECT_TRUE(questions.empty() && abouts.empty()) << "no box about the missing bus";
}

}  // namespace
