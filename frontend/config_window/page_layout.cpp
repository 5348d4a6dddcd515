#include "frontend/config_window/page_layout.h"

#include <QVBoxLayout>
#include <QWidget>

namespace page_layout {

// A click on a disabled control, or between controls, takes the keys to the
// page, where they do nothing: left on the control used last, the arrows
// would change it unseen.
QWidget* new_page(QVBoxLayout*& layout) {
  auto* page = new QWidget;
  page->setFocusPolicy(Qt::ClickFocus);
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return page;
}

// A strut, not the page's own minimum width: that would replace the width
// its controls need, and a narrower window would cut their texts.
void finish_page(QVBoxLayout* layout) {
  layout->addStrut(min_page_width);
  auto* filler = new QWidget;
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(filler);
}

}  // namespace page_layout
