// The audio page of the configuration window: the volume and a correction
// of the sound output's rate in hertz, both stored and applied at once.
#pragma once

#include <QObject>

#include "frontend/config_window/slider_row.h"

class Language;
class QVBoxLayout;
class QWidget;

class AudioGui : public QObject {
  Q_OBJECT

 public:
  AudioGui();

  void build();
  // Shows the stored values; a slider that moves applies its value as a
  // user's change would.
  void load();
  void retranslate();

  QWidget* widget() const { return page; }

 private slots:
  void slot_volume_update(int pos);
  void slot_frequency_update(int pos);
  void slot_volume_default();
  void slot_frequency_default();

 private:
  void show_volume(int value);
  void show_frequency(int value);

  Language* language;
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
  SliderRow frequency, volume;
};
