// A slider row of the video and audio pages: a caption above; the slider,
// its value label and, where the row has one, a "default" button side by
// side. Sliders keep Qt's steps and tracking, so every position a drag
// passes is reported.
#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

struct SliderRow {
  QLabel* caption = nullptr;
  QHBoxLayout* row = nullptr;
  QSlider* slider = nullptr;
  QLabel* value = nullptr;
  QPushButton* reset = nullptr;  // null on a row without a "default" button

  // Moves the slider to `v` (clamped; a change of position is reported like
  // a user's) and shows `v` followed by `unit`.
  void show(int v, const QString& unit = QString()) const;
};

// Appends the caption and the row to `page`; the value label is
// `value_width` pixels wide, or wider where the font needs more room for
// `min` or `max` followed by `unit`.
SliderRow add_slider_row(QVBoxLayout* page, int min, int max, int value_width, bool with_reset,
                         const QString& unit = QString());

// A page slot's first steps: the setting `key` := `pos`, then the row shows it.
void store_and_show(const SliderRow& row, const QString& key, int pos, const QString& unit = QString());
