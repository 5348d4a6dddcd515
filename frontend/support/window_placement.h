// Where a top-level window goes on the desktop: wholly inside the work area
// (the screen without its panels) of a screen, frame included.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace window_placement {

// The frame rectangle of `frame_size` centred over `over` and then moved the
// least that puts it inside `area`. A frame larger than the area keeps its
// top-left corner, with the title bar and its buttons, inside the area.
QRect centred_inside(const QSize& frame_size, const QRect& over, const QRect& area);

// How much larger `window`'s frame is than the window itself; empty while
// the window manager has not framed it yet.
QSize frame_extra(const QWidget* window);

// The frame the window manager will give `window`, asked of it before the
// window is first shown (its native window is made for the asking); the
// frame depends on the window's flags and on whether its size is fixed, so
// both must be set first. Null without a window manager that answers.
QMargins announced_frame(QWidget* window);

// The work area of the screen `window` is on.
QRect work_area(const QWidget* window);

}  // namespace window_placement
