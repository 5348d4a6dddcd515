/*
 * Builds a settings row: a caption label on the page, then a horizontal layout holding a slider, a
 * fixed-width value label and, when asked, a reset button, all returned in a SliderRow.
 * store_and_show saves a position under a settings key before the row shows it.
 */
#include "frontend/config_window/slider_row.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "frontend/settings/settings.h"

namespace {
constexpr int row_spacing = 5;
}

void SliderRow::show(int v, const QString& unit) const {
  slider->setSliderPosition(v);
  value->setText(QString::number(v) + unit);
}

SliderRow add_slider_row(QVBoxLayout* page, int min, int max, int value_width, bool with_reset, const QString& unit) {
  SliderRow r;
  r.caption = new QLabel;
  page->addWidget(r.caption);
  r.row = new QHBoxLayout;
  r.row->setContentsMargins(0, 0, 0, 0);
  r.row->setSpacing(row_spacing);
  r.slider = new QSlider(Qt::Horizontal);
  r.slider->setRange(min, max);
  r.value = new QLabel;
  // The widths were chosen for a smaller font than a desktop here may use.
  r.value->ensurePolished();
  const QFontMetrics metrics(r.value->font());
  // With min -100, max 100 and no unit, the label is as wide as the wider of value_width and the
  // pixel advance of "-100" or "100".
  for (const int end : {min, max})
    value_width = std::max(value_width, metrics.horizontalAdvance(QString::number(end) + unit));
  r.value->setFixedWidth(value_width);
  r.row->addWidget(r.slider);
  r.row->addWidget(r.value);
  if (with_reset) {
    r.reset = new QPushButton;
    r.row->addWidget(r.reset);
  }
  page->addLayout(r.row);
  return r;
}

void store_and_show(const SliderRow& row, const QString& key, int pos, const QString& unit) {
  Settings::set_int(key, pos);
  row.show(pos, unit);
}
