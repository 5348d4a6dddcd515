// The front end's error and warning boxes: application-modal, no parent
// window, one OK button. The window title is the given title ("Vantrel" when
// empty) followed by " Error" or " Warning".
#pragma once

#include <QString>
#include <functional>

class MsgBox {
 public:
  enum class Kind { Error, Warning };

  // Returns once the box is closed.
  static void error(const QString& text, const QString& title);
  static void warning(const QString& text, const QString& title);

  // The full window title a box of `kind` gets for `title`.
  static QString window_title(Kind kind, const QString& title);

  // Test seam: while a sink is set, boxes are handed to it (with their full
  // window title) instead of being shown, so nothing waits on a modal box.
  // Without a QApplication (a failure before one exists) boxes go to
  // standard error.
  using Sink = std::function<void(Kind kind, const QString& window_title, const QString& text)>;
  static void set_sink(Sink sink);

  // While one is on, boxes go to standard error instead, a sink's too: the
  // session is ending, and nobody is there to answer a box.
  class Unattended {
   public:
    explicit Unattended(bool on);
    ~Unattended();
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;

   private:
    bool was_;
  };
};
