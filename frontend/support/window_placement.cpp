#include "frontend/support/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/window_frame.h"

namespace window_placement {

namespace {

// How long a window waits for the window manager to say how it frames it.
constexpr int frame_answer_ms = 500;

// The start of a span of `length` placed at `wanted`, moved into the span
// [first, first + room); where it does not fit, its start stays in.
int clamp_span(int wanted, int length, int first, int room) {
  return std::max(first, std::min(wanted, first + room - length));
}

}  // namespace

QRect centred_inside(const QSize& frame_size, const QRect& over, const QRect& area) {
  QRect frame(QPoint(0, 0), frame_size);
  frame.moveCenter(over.center());
  frame.moveTo(clamp_span(frame.x(), frame.width(), area.x(), area.width()),
               clamp_span(frame.y(), frame.height(), area.y(), area.height()));
  return frame;
}

QSize frame_extra(const QWidget* window) { return window->frameGeometry().size() - window->size(); }

QMargins announced_frame(QWidget* window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  const VideoWindow native = window->winId();
  QGuiApplication::sync();  // the window manager reads what Qt has told X so far
  const auto frame = ask_frame_extents(native, frame_answer_ms);
  return frame ? QMargins(frame->left, frame->top, frame->right, frame->bottom) : QMargins();
}

QRect work_area(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace window_placement
