// A Qt widget whose pixels belong to a picture device: Qt gives it its own
// X window (winId() is what the device draws into) and never paints it.
#pragma once

#include <QWidget>

class NativeCanvas : public QWidget {
 public:
  explicit NativeCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QPaintEngine* paintEngine() const override { return nullptr; }
};
