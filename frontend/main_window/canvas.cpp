#include "frontend/main_window/canvas.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>

// After Qt's headers: Xlib's macros clash with Qt names.
#include <X11/Xlib.h>

namespace {

// Our own connection to the display Qt shows its windows on (null on any
// other platform, such as the offscreen one of the tests).
Display* x_display() {
  static Display* display = QGuiApplication::platformName() == QLatin1String("xcb") ? XOpenDisplay(nullptr) : nullptr;
  return display;
}

// Qt creates its native windows without a background, so an exposed part
// keeps whatever was on the screen. With a black background the X server
// itself clears every exposed part, whatever Qt or the video driver do.
void make_background_black(WId window) {
  Display* display = x_display();
  if (!display || !window) return;
  XSetWindowBackground(display, window, BlackPixel(display, DefaultScreen(display)));
  XClearWindow(display, window);
  XFlush(display);
}

}  // namespace

Canvas::Canvas(CanvasOwner* owner, QWidget* parent) : QFrame(parent), owner_(owner) {
  setAttribute(Qt::WA_NativeWindow);
  // Qt must never paint over the video driver's output.
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
}

unsigned long Canvas::native_window() {
  if (!internalWinId()) make_background_black(winId());
  return winId();
}

// Qt makes a new native window when the top-level window's flags change.
bool Canvas::event(QEvent* event) {
  if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) make_background_black(internalWinId());
  return QFrame::event(event);
}

// Qt asks for a paint where X reported the screen uncovered.
void Canvas::paintEvent(QPaintEvent* event) {
  event->ignore();
  if (owner_) owner_->screen_exposed();
}

void Canvas::focusInEvent(QFocusEvent* event) {
  if (event->reason() != Qt::ActiveWindowFocusReason || !owner_) return;
  if (owner_->is_fullscreen()) owner_->relayout();
  owner_->resume_audio();
}

void Canvas::focusOutEvent(QFocusEvent* event) {
  if (event->reason() == Qt::ActiveWindowFocusReason && owner_) owner_->pause_audio();
}
