/*
 * Routes every error and warning through show(): a set sink gets it unless an Unattended scope is
 * on, standard error gets it when unattended or without a QApplication, and otherwise a modal box
 * blocks until closed.
 */
#include "frontend/support/msg_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

MsgBox::Sink& sink() {
  static MsgBox::Sink s;
  return s;
}

bool unattended = false;

void show(MsgBox::Kind kind, const QString& text, const QString& title) {
  const QString window_title = MsgBox::window_title(kind, title);
  if (sink() && !unattended) {
    sink()(kind, window_title, text);
    return;
  }
  // The cast fails for a bare QCoreApplication or none at all, where no widget can be made.
  if (unattended || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(window_title), qUtf8Printable(text));
    return;
  }
  QMessageBox box(kind == MsgBox::Kind::Error ? QMessageBox::Critical : QMessageBox::Warning, window_title, text,
                  QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

QString MsgBox::window_title(Kind kind, const QString& title) {
  const QString product = title.isEmpty() ? QStringLiteral("Vantrel") : title;
  return product + (kind == Kind::Error ? QStringLiteral(" Error") : QStringLiteral(" Warning"));
}

void MsgBox::error(const QString& text, const QString& title) { show(Kind::Error, text, title); }

void MsgBox::warning(const QString& text, const QString& title) { show(Kind::Warning, text, title); }

void MsgBox::set_sink(Sink s) { sink() = std::move(s); }

// Ors the flag in so a nested Unattended(false) cannot switch off an outer one; the destructor
// restores the earlier value, so scopes must end in reverse order.
MsgBox::Unattended::Unattended(bool on) : was_(unattended) { unattended = unattended || on; }

MsgBox::Unattended::~Unattended() { unattended = was_; }
