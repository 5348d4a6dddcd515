/*
 * Asks the session's screen saver service to inhibit, keeping the cookie Inhibit returns so
 * UnInhibit can lift that same inhibition later.
 */
#include "frontend/support/screen_saver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

void ScreenSaverHold::set(bool on) {
  if (on == held_ || !QDBusConnection::sessionBus().isConnected()) return;
  QDBusInterface service(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
  if (!service.isValid()) return;
  if (on) {
    QDBusReply<std::uint32_t> reply =
        service.call(QStringLiteral("Inhibit"), QStringLiteral("Vantrel"), QStringLiteral("A cartridge is running"));
    // A failed Inhibit leaves held_ false, so a later set(true) tries again.
    if (!reply.isValid()) return;
    cookie_ = reply.value();
    held_ = true;
  } else {
    // The reply is not checked: held_ drops either way.
    service.call(QStringLiteral("UnInhibit"), cookie_);
    held_ = false;
  }
}
