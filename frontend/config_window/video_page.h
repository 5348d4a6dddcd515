// The video page of the configuration window: brightness, contrast and
// gamma of the picture, the scanlines with their intensity, and the NTSC
// filter's cable. Every change is stored and applied to the running picture
// at once.
#pragma once

#include <QObject>

#include "frontend/config_window/slider_row.h"

class Language;
class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class VideoGui : public QObject {
  Q_OBJECT

 public:
  VideoGui();

  void build();
  // Shows the stored values; a slider or the check box that moves applies
  // its value as a user's change would.
  void load();
  void retranslate();

  QWidget* widget() const { return page; }

 private slots:
  void slot_brightness_update(int pos);
  void slot_brightness_default();
  void slot_contrast_update(int pos);
  void slot_contrast_default();
  void slot_gamma_update(int pos);
  void slot_gamma_default();
  void slot_scanline_update(int pos);
  void slot_scanline_switch(bool state);
  void slot_ntsc_av_update();
  void slot_ntsc_svideo_update();
  void slot_ntsc_rgb_update();

 private:
  void build_ntsc_row();
  void connect_controls();
  void enable_intensity(bool on);
  void select_ntsc(int preset);

  Language* language;
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
  SliderRow brightness, contrast, gamma, scanline;
  QCheckBox* scanline_switch = nullptr;
  QLabel* ntsc_caption = nullptr;
  QHBoxLayout* ntsc_row = nullptr;
  QButtonGroup* ntsc_group = nullptr;
  QRadioButton* ntsc_av = nullptr;
  QRadioButton* ntsc_svideo = nullptr;
  QRadioButton* ntsc_rgb = nullptr;
};
