// The main window's screens and its geometry step: the window sized to the
// mode (two screens side by side while linked) or made fullscreen, then the
// host's devices created again for the screens.
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>

#include "frontend/main_window/main_window_host.h"
#include "frontend/main_window/mgui.h"
#include "frontend/main_window/screen_modes.h"
#include "frontend/main_window/window_geometry.h"
#include "frontend/settings/settings.h"
#include "frontend/support/window_placement.h"

namespace {

Canvas* make_screen(MGui* owner) {
  auto* screen = new Canvas(owner);
  screen->setStyleSheet(QStringLiteral("QWidget { background-color: black;}"));
  screen->setFocusPolicy(Qt::StrongFocus);
  screen->setFrameShadow(QFrame::Plain);
  screen->setLineWidth(0);
  screen->setFrameStyle(QFrame::Panel);  // no shadow bits: no border shows
  return screen;
}

// SDL and X draw in device pixels; Qt's sizes are logical ones wherever it
// scales the screen.
int device_pixels(int logical, qreal ratio) { return qRound(logical * ratio); }

}  // namespace

void MGui::build_central_widget() {
  layout_ = new QHBoxLayout;
  layout_->setSpacing(0);
  layout_->setContentsMargins(0, 0, 0, 0);
  screen1_ = make_screen(this);
  screen2_ = make_screen(this);
  screen2_->setFixedSize(0, 0);  // shown only while linked
  layout_->addWidget(screen1_);
  layout_->addWidget(screen2_);
  // What shows between two linked screens: as black as their surround.
  central_ = new QWidget;
  central_->setObjectName(QStringLiteral("screens"));
  central_->setStyleSheet(QStringLiteral("QWidget#screens { background-color: black; }"));
  central_->setAttribute(Qt::WA_StyledBackground);
  central_->setLayout(layout_);
  setCentralWidget(central_);
}

VideoWindow MGui::main_window() { return winId(); }
VideoWindow MGui::screen_window() { return screen1_->native_window(); }
VideoWindow MGui::screen2_window() { return screen2_->native_window(); }
bool MGui::is_fullscreen() const { return modes_ && modes_->is_fullscreen(); }

void MGui::init_geometry() {
  // Until the window manager has framed the window, its frame measures as
  // nothing: asked beforehand, the first placement counts it.
  // A window that can be resized gets a larger frame (a grip); every
  // geometry step fixes the size, so it is fixed before the asking.
  setFixedSize(size());
  frame_ = window_placement::announced_frame(this);
  show();
  menu_height_ = menuBar()->height();
  apply_geometry(false, false);
}

void MGui::relayout() { apply_geometry(false, false); }

// Running frames draw the screens anyway; a waiting game would leave them black.
void MGui::screen_exposed() {
  if (cart_running() && !frames_run()) host_->show_last_pictures();
}

void MGui::apply_geometry(bool leaving_fullscreen, bool keep_position) {
  const int width = modes_->current_width();
  const int height = modes_->current_height();

  if (modes_->is_fullscreen()) {
    // The window takes the whole screen; the device keeps the fullscreen
    // mode's size as its picture, scaled onto it.
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(screen1_)}) {
      widget->setMinimumSize(0, 0);
      widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    menuBar()->hide();
    setCursor(Qt::BlankCursor);
    host_->create_video(width, height, true);
    showFullScreen();
    activateWindow();
    return;
  }

  bool show_afterwards = !isVisible();
  bool count_menu = false;
  if (leaving_fullscreen) {
    showNormal();
    // Flags that fullscreen may have changed are set back; setting them
    // hides the window, which is shown again below.
    if (windowFlags() != own_flags_) setWindowFlags(own_flags_);
    menuBar()->show();
    setCursor(Qt::ArrowCursor);
    show_afterwards = true;
    count_menu = true;
  }

  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  const bool link = Settings::get_int(setting::gg_gear_to_gear) == 1;
  WindowGeometry geometry(width, height);
  geometry.set_link(link);
  geometry.set_aspect(Settings::get_bool(setting::video_aspect_correct));
  geometry.set_menu_height(menuBar()->isVisible() || count_menu ? menu_height_ : 0);
  // Right after fullscreen, and at the first showing, the window is not
  // framed (again) yet; its frame is the one it had before, or the one the
  // window manager announced.
  if (!leaving_fullscreen && isVisible()) {
    const QRect outer = frameGeometry(), inner = this->geometry();
    const QMargins measured(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
    if (!measured.isNull()) frame_ = measured;
  }
  geometry.set_frame(frame_.left() + frame_.right(), frame_.top() + frame_.bottom());
  geometry.set_desktop(desktop.left(), desktop.top(), desktop.right(), desktop.bottom());
  geometry.set_spacing(WindowGeometry::link_spacing);
  geometry.fit();

  setFixedSize(geometry.window_width(), geometry.window_height());
  screen1_->setFixedSize(geometry.screen_width(), geometry.screen_height());
  if (link)
    screen2_->setFixedSize(geometry.screen_width(), geometry.screen_height());
  else
    screen2_->setFixedSize(0, 0);
  layout_->setSpacing(link ? WindowGeometry::link_spacing : 0);
  // Placed by its client area: where a move puts the frame depends on
  // whether the window manager has framed the window yet.
  if (!keep_position) {
    geometry.centre();
    setGeometry(geometry.x() + frame_.left(), geometry.y() + frame_.top(), geometry.window_width(),
                geometry.window_height());
  }
  if (show_afterwards) show();
  const qreal ratio = screen1_->devicePixelRatioF();
  host_->create_video(device_pixels(geometry.screen_width(), ratio), device_pixels(geometry.screen_height(), ratio),
                      false);
}

// A right click in a window hides or shows the menu bar; the window shrinks
// or grows by its height where it stands.
void MGui::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (modes_->is_fullscreen()) return;
  menuBar()->setVisible(!menuBar()->isVisible());
  apply_geometry(false, true);
}
