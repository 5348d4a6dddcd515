#include "frontend/config_window/cgui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QShortcut>
#include <QStackedLayout>

#include "frontend/config_window/audio_page.h"
#include "frontend/config_window/cheats_page.h"
#include "frontend/config_window/input_page.h"
#include "frontend/config_window/options_page.h"
#include "frontend/config_window/paths_page.h"
#include "frontend/config_window/video_page.h"
#include "frontend/support/language.h"
#include "frontend/support/window_placement.h"

namespace {

constexpr int list_width = 100;

// The pages go onto the stack in creation order (paths, video, audio, input,
// cheats, options); the list shows them in panel order.
constexpr std::array<int, CGui::panel_count> stack_position = {3, 4, 0, 1, 2, 5};

}  // namespace

CGui::CGui(QWidget* main_window) : main_window(main_window), language(Language::instance()) {}

void CGui::build() {
  setWindowFlags(Qt::Window);
  build_page_list();
  page_area = new QWidget;
  page_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout = new QHBoxLayout;
  layout->addWidget(list, 0);
  layout->addWidget(page_area, 0);
  setLayout(layout);
  create_pages();
  build_close_keys();
  retranslate();
}

// Held back by the input page while a capture waits: Escape may be the key
// the capture is waiting for.
void CGui::build_close_keys() {
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
}

void CGui::build_page_list() {
  list = new QListWidget;
  for (auto& item : items) {
    item = new QListWidgetItem;
    list->addItem(item);
  }
  list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  list->setFixedWidth(list_width);
  connect(list, &QListWidget::currentRowChanged, this, &CGui::slot_list_update);
}

void CGui::create_pages() {
  paths = new PathsGui;
  paths->build();
  video = new VideoGui;
  video->build();
  audio = new AudioGui;
  audio->build();
  input = new InputGui;
  input->build();
  cheats = new CheatsGui;
  cheats->build();
  options = new OptionsGui(this);
  options->build();
  // The page objects live as long as the window; their widgets go to the stack.
  for (QObject* page : std::initializer_list<QObject*>{paths, video, audio, input, cheats, options})
    page->setParent(this);
  stack = new QStackedLayout(page_area);
  for (QWidget* page :
       {paths->widget(), video->widget(), audio->widget(), input->widget(), cheats->widget(), options->widget()})
    stack->addWidget(page);
}

void CGui::load_pages() {
  audio->load();
  video->load();
  input->load();
}

// Changing the window flags of a shown window hides it, so they are set only
// when they differ; an open window just comes to the front.
void CGui::open_page(int panel) {
  if (panel >= 0 && panel < panel_count) list->setCurrentItem(items[panel]);
  if (windowType() != Qt::Window) setWindowFlags(Qt::Window);
  if (!isVisible()) place();
  show();
  raise();
  activateWindow();
}

// Where it was put before (by the person or by this), as long as that lies
// wholly inside the work area of the main window's screen; otherwise over
// the main window and inside that work area. Until the window manager has
// framed this window, the frame it announces for it stands in (a window that
// can be resized gets another frame than the main window, whose size is
// fixed).
void CGui::place() {
  using namespace window_placement;
  const QRect area = work_area(main_window);
  QSize extra = frame_extra(this);
  if (extra.isNull()) {
    ensurePolished();
    layout->activate();  // the window's minimum size, which the frame may depend on
    const QMargins frame = announced_frame(this);
    extra = QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  }
  if (extra.isNull()) extra = frame_extra(main_window);
  if (!testAttribute(Qt::WA_Resized)) resize(first_size(area.size() - extra));
  if (testAttribute(Qt::WA_Moved) && area.contains(QRect(pos(), size() + extra))) return;
  move(centred_inside(size() + extra, main_window->frameGeometry(), area).topLeft());
}

// As large as the pages ask for where `room` allows it, never smaller than
// their content needs (every text whole).
QSize CGui::first_size(const QSize& room) const { return sizeHint().boundedTo(room).expandedTo(minimumSizeHint()); }

void CGui::slot_list_update() {
  const int row = list->currentRow();
  if (row >= 0 && row < panel_count) stack->setCurrentIndex(stack_position[row]);
}

QWidget* CGui::current_page() const { return stack->currentWidget(); }

void CGui::retranslate() {
  setWindowTitle(language->translate(QStringLiteral("config")));
  items[Input]->setText(language->translate(QStringLiteral("input")));
  items[Cheats]->setText(QStringLiteral("Cheats"));
  items[Paths]->setText(language->translate(QStringLiteral("paths")));
  items[Video]->setText(QStringLiteral("Video"));
  items[Audio]->setText(QStringLiteral("Audio"));
  items[Options]->setText(language->translate(QStringLiteral("options")));
}

// The main window re-translates itself on Qt's language-change event, which
// arrives before this call returns.
void CGui::retranslate_all() {
  retranslate();
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(main_window, &change);
  paths->retranslate();
  video->retranslate();
  audio->retranslate();
  options->retranslate();
  input->retranslate(false);
  cheats->retranslate();
}

void CGui::refresh_input_page() { input->refresh(); }
void CGui::refresh_cheats_page() { cheats->refresh(); }
void CGui::enable_cheat_edits(bool on) { cheats->enable_edits(on); }
