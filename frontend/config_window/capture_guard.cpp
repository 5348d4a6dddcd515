#include "frontend/config_window/capture_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// How long the press that completed a capture may take to reach Qt once
// the capture has seen it: the main loop hands Qt its events every turn, a
// few milliseconds apart. A press that went to another program never comes.
constexpr int late_press_ms = 500;

// Qt's key for the same physical key changes with the modifiers (Shift+1
// is "!"), its scan code does not; without a platform scan code the key has
// to do.
quint32 key_identity(const QKeyEvent* event) {
  return event->nativeScanCode() ? event->nativeScanCode() : quint32(event->key());
}

}  // namespace

CaptureGuard::CaptureGuard(QWidget* page) : page_(page) {
  late_press_.setSingleShot(true);
  late_press_.setInterval(late_press_ms);
  connect(&late_press_, &QTimer::timeout, this, [this] {
    if (keys_.empty() && buttons_ == 0) stop();
  });
}

void CaptureGuard::begin() {
  if (state_ == State::Off) qApp->installEventFilter(this);
  state_ = State::Waiting;
}

void CaptureGuard::finish(bool qt_sees_it) {
  if (state_ == State::Off) return;
  if (!keys_.empty() || buttons_ != 0) {
    state_ = State::Finishing;
  } else if (qt_sees_it) {
    state_ = State::Finishing;
    late_press_.start();
  } else {
    stop();
  }
}

void CaptureGuard::stop() {
  qApp->removeEventFilter(this);
  state_ = State::Off;
  keys_.clear();
  buttons_ = 0;
  late_press_.stop();
}

bool CaptureGuard::in_window(QObject* watched) const {
  QWidget* window = page_->window();
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == window;
  return watched->isWindowType() && watched == window->windowHandle();
}

bool CaptureGuard::eventFilter(QObject* watched, QEvent* event) {
  const bool held = held_back(watched, event);
  if (state_ == State::Finishing && keys_.empty() && buttons_ == 0 && !late_press_.isActive()) stop();
  return held;
}

// Presses are counted where Qt first delivers them, on the window, which
// then hands them to its widgets (unless held back here). A release is held
// back only when its press was: the click or key that asked for the capture
// ends as usual.
bool CaptureGuard::held_back(QObject* watched, QEvent* event) {
  const bool counted = watched->isWindowType();
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      if (!in_window(watched)) return false;
      event->accept();  // accepted: no shortcut of the window fires
      return true;
    case QEvent::KeyPress: {
      if (!in_window(watched)) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      if (counted && !key->isAutoRepeat()) {
        keys_.insert(key_identity(key));
        late_press_.stop();
      }
      return true;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const auto it = keys_.find(key_identity(key));
      if (it == keys_.end()) return false;
      if (counted && !key->isAutoRepeat()) keys_.erase(it);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!in_window(watched)) return false;
      if (counted) {
        buttons_ |= static_cast<QMouseEvent*>(event)->button();
        late_press_.stop();
      }
      return true;
    case QEvent::MouseButtonRelease: {
      const int button = static_cast<QMouseEvent*>(event)->button();
      if (!(buttons_ & button)) return false;
      if (counted) buttons_ &= ~button;
      return true;
    }
    default: return false;
  }
}
