#include "frontend/config_window/audio_page.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "frontend/config_window/page_layout.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"

namespace {

constexpr int value_width = 40;
constexpr int row_gap = 5;

const QString volume_unit = QStringLiteral(" %");
const QString frequency_unit = QStringLiteral(" Hz");

}  // namespace

AudioGui::AudioGui() : language(Language::instance()) {}

void AudioGui::build() {
  page = page_layout::new_page(layout);
  volume = add_slider_row(layout, 0, 100, value_width, true, volume_unit);
  layout->addSpacing(row_gap);
  frequency = add_slider_row(layout, -300, 300, value_width, true, frequency_unit);
  layout->addSpacing(row_gap);
  page_layout::finish_page(layout);
  retranslate();
  // A whole click resets: a press dragged off the button does nothing.
  connect(volume.slider, &QSlider::valueChanged, this, &AudioGui::slot_volume_update);
  connect(volume.reset, &QPushButton::clicked, this, &AudioGui::slot_volume_default);
  connect(frequency.slider, &QSlider::valueChanged, this, &AudioGui::slot_frequency_update);
  connect(frequency.reset, &QPushButton::clicked, this, &AudioGui::slot_frequency_default);
}

void AudioGui::load() {
  show_volume(Settings::get_int(setting::audio_volume));
  show_frequency(Settings::get_int(setting::sms_audio_frequency));
}

void AudioGui::retranslate() {
  const QString reset = language->translate(QStringLiteral("default"));
  volume.caption->setText(language->translate(QStringLiteral("volume")));
  volume.reset->setText(reset);
  frequency.caption->setText(language->translate(QStringLiteral("frequency_correction")));
  frequency.reset->setText(reset);
}

void AudioGui::show_volume(int value) { volume.show(value, volume_unit); }
void AudioGui::show_frequency(int value) { frequency.show(value, frequency_unit); }

void AudioGui::slot_volume_update(int pos) {
  store_and_show(volume, setting::audio_volume, pos, volume_unit);
  EmuHost::instance->set_volume(static_cast<unsigned>(pos));
}

// Re-creates both sound rings at the new rate: every position a drag passes.
void AudioGui::slot_frequency_update(int pos) {
  store_and_show(frequency, setting::sms_audio_frequency, pos, frequency_unit);
  EmuHost::instance->apply_audio_rate();
}

// The update slot alone applies the default: the slider's own report of the
// move would apply it a second time (and re-create the sound rings twice).
void AudioGui::slot_volume_default() {
  const QSignalBlocker once(volume.slider);
  slot_volume_update(Settings::reset_to_default(setting::audio_volume));
}

void AudioGui::slot_frequency_default() {
  const QSignalBlocker once(frequency.slider);
  slot_frequency_update(Settings::reset_to_default(setting::sms_audio_frequency));
}
