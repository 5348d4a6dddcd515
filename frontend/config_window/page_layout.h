// The frame every configuration page shares: a page widget without parent
// (the configuration window's stacked layout takes it) that takes the keys
// at a click where no enabled control is, one vertical layout with no margin
// or spacing, a minimum width, and a filler at the end that keeps the
// controls at their natural heights at the top.
#pragma once

class QVBoxLayout;
class QWidget;

namespace page_layout {

constexpr int min_page_width = 400;

// A new page widget; `layout` receives its vertical layout.
QWidget* new_page(QVBoxLayout*& layout);
// The minimum width (a strut, so wider controls widen the page) and the
// closing filler; call after the last control.
void finish_page(QVBoxLayout* layout);

}  // namespace page_layout
