// One screen of the main window: a native child window the video driver
// draws into. Qt never paints it; the X server makes an uncovered part
// black, and the owner has the picture drawn again.
#pragma once

#include <QFrame>

// What a screen asks of the window that holds it.
class CanvasOwner {
 public:
  virtual bool is_fullscreen() const = 0;
  // Runs the geometry step again (in fullscreen it rebuilds the device).
  virtual void relayout() = 0;
  virtual void pause_audio() = 0;
  virtual void resume_audio() = 0;
  // Part of the screen was uncovered; X has made it black.
  virtual void screen_exposed() = 0;

 protected:
  ~CanvasOwner() = default;
};

class Canvas : public QFrame {
 public:
  // The owner may be null (a screen outside the main window).
  explicit Canvas(CanvasOwner* owner, QWidget* parent = nullptr);

  // The window the video driver draws into (created on first use).
  unsigned long native_window();

  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CanvasOwner* owner_;
};
