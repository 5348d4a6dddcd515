// A person at the X server: the pointer and the keyboard driven through the
// XTest extension, so every press reaches Qt and the input driver exactly as
// a real one would.
#pragma once

#include <QPoint>
#include <QString>

struct _XDisplay;

class XUser {
 public:
  // On the display DISPLAY names; `ready` is false without it or XTest.
  XUser();
  ~XUser();
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  bool ready() const { return ready_; }

  void move_to(QPoint global);
  // The left button.
  void button(bool down);
  void click(QPoint global);
  // `key` is an X key name such as "w" or "Return".
  void key(const char* name, bool down);
  // Every character of `text` pressed and released in turn, with Shift where
  // the character needs it (capitals, ':').
  void type(const QString& text);

 private:
  void flush();

  _XDisplay* display_ = nullptr;
  bool ready_ = false;
};
