// Keeps the keyboard and the mouse buttons away from one window's widgets
// while a capture waits for its input, and then until the input that
// completed it is released. The capture reads the host's devices on its own,
// so the same press also reaches Qt, often only on the main loop's next turn:
// a Return would activate the binding tree's row and start a capture again,
// a Down would move the selection, an Escape would close the window.
#pragma once

#include <QObject>
#include <QTimer>

#include <set>

class QWidget;

class CaptureGuard : public QObject {
 public:
  // `page` lies in the window to guard (looked up at each event, since the
  // page is placed into its window after it is built).
  explicit CaptureGuard(QWidget* page);

  // A capture waits: from now on every press in the window is held back.
  void begin();
  // The capture took its input. `qt_sees_it`: the input is a key or a mouse
  // button, whose press may still be on its way to the window.
  void finish(bool qt_sees_it);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class State { Off, Waiting, Finishing };

  bool in_window(QObject* watched) const;
  bool held_back(QObject* watched, QEvent* event);
  void stop();

  QWidget* page_;
  State state_ = State::Off;
  // The keys (native scan codes) and mouse buttons pressed and held back,
  // whose releases are held back too.
  std::set<quint32> keys_;
  int buttons_ = 0;
  QTimer late_press_;
};
