/*
 * Builds the video page from top to bottom: brightness, contrast and gamma rows with default
 * buttons, a scanline row whose check box turns its slider on or off, a sunken separator, and
 * three exclusive NTSC cable radios. build wires the signals only after every widget exists, then
 * sets the captions. Each slider slot stores its value through store_and_show and asks EmuHost to
 * reapply colours or scanlines. Each radio stores a preset and reapplies the software filter. load
 * comes after build, since the slider and check box moves it makes reach these slots.
 */
#include "frontend/config_window/video_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "frontend/config_window/page_layout.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"

namespace {

// Minimum width of the value label in pixels; add_slider_row widens it when the font needs more
// room for "-100".
constexpr int value_width = 25;
constexpr int row_gap = 5;
constexpr int separator_gap = 10;

// "ntsc_filter" values: the cable the NTSC filter imitates.
constexpr int preset_composite = 0;
constexpr int preset_svideo = 1;
// These values index the radio array in load, so they must stay 0 to 2 in the order AV, S-Video,
// RGB.
constexpr int preset_rgb = 2;

}  // namespace

VideoGui::VideoGui() : language(Language::instance()) {}

void VideoGui::build() {
  page = page_layout::new_page(layout);
  brightness = add_slider_row(layout, -100, 100, value_width, true);
  layout->addSpacing(row_gap);
  contrast = add_slider_row(layout, -100, 100, value_width, true);
  layout->addSpacing(row_gap);
  gamma = add_slider_row(layout, 50, 350, value_width, true);
  layout->addSpacing(row_gap);
  // This row has no default button, so scanline.reset stays null and retranslate leaves the row
  // out; its caption is fixed text.
  scanline = add_slider_row(layout, 0, 100, value_width, false);
  scanline.caption->setText(QStringLiteral("Scanlines:"));
  scanline_switch = new QCheckBox;
  scanline.row->addWidget(scanline_switch);

  layout->addSpacing(separator_gap);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  layout->addSpacing(separator_gap);
  build_ntsc_row();
  page_layout::finish_page(layout);
  connect_controls();
  retranslate();
}

void VideoGui::build_ntsc_row() {
  ntsc_caption = new QLabel(QStringLiteral("Ntsc Filter:"));
  layout->addWidget(ntsc_caption);
  layout->addSpacing(row_gap);
  ntsc_row = new QHBoxLayout;
  // Parented to the page, so it is deleted with it; a button group is exclusive by default, so
  // checking one radio unchecks the one before it.
  ntsc_group = new QButtonGroup(page);
  ntsc_av = new QRadioButton(QStringLiteral("AV"));
  ntsc_svideo = new QRadioButton(QStringLiteral("SVideo"));
  ntsc_rgb = new QRadioButton(QStringLiteral("RGB"));
  for (QRadioButton* radio : {ntsc_av, ntsc_svideo, ntsc_rgb}) {
    ntsc_group->addButton(radio);
    ntsc_row->addWidget(radio);
  }
  layout->addLayout(ntsc_row);
  layout->addSpacing(row_gap);
}

// Buttons act on a whole click (a press dragged off the button does
// nothing) and radios on becoming checked, so the stored value is always the
// checked one.
void VideoGui::connect_controls() {
  connect(scanline_switch, &QCheckBox::toggled, this, &VideoGui::slot_scanline_switch);
  connect(scanline.slider, &QSlider::valueChanged, this, &VideoGui::slot_scanline_update);
  connect(brightness.slider, &QSlider::valueChanged, this, &VideoGui::slot_brightness_update);
  connect(brightness.reset, &QPushButton::clicked, this, &VideoGui::slot_brightness_default);
  connect(contrast.slider, &QSlider::valueChanged, this, &VideoGui::slot_contrast_update);
  connect(contrast.reset, &QPushButton::clicked, this, &VideoGui::slot_contrast_default);
  connect(gamma.slider, &QSlider::valueChanged, this, &VideoGui::slot_gamma_update);
  connect(gamma.reset, &QPushButton::clicked, this, &VideoGui::slot_gamma_default);
  // Checking a radio also unchecks the previous one, which emits toggled(false); the test on `on`
  // keeps that radio from storing its own preset over the new one.
  const auto on_check = [this](QRadioButton* radio, void (VideoGui::*slot)()) {
    connect(radio, &QRadioButton::toggled, this, [this, slot](bool on) {
      if (on) (this->*slot)();
    });
  };
  on_check(ntsc_av, &VideoGui::slot_ntsc_av_update);
  on_check(ntsc_svideo, &VideoGui::slot_ntsc_svideo_update);
  on_check(ntsc_rgb, &VideoGui::slot_ntsc_rgb_update);
}

void VideoGui::retranslate() {
  brightness.caption->setText(language->translate(QStringLiteral("brightness")));
  contrast.caption->setText(language->translate(QStringLiteral("contrast")));
  gamma.caption->setText(language->translate(QStringLiteral("gamma")));
  const QString reset = language->translate(QStringLiteral("default"));
  for (const SliderRow* row : {&brightness, &contrast, &gamma}) row->reset->setText(reset);
}

void VideoGui::load() {
  brightness.show(Settings::get_int(setting::video_brightness));
  contrast.show(Settings::get_int(setting::video_contrast));
  gamma.show(Settings::get_int(setting::video_gamma));
  scanline.show(Settings::get_int(setting::video_scanline_intensity));
  enable_intensity(Settings::get_bool(setting::video_scanlines));
  // The host applied the stored preset at start-up: showing it is enough.
  QRadioButton* const radios[] = {ntsc_av, ntsc_svideo, ntsc_rgb};
  const int n = Settings::get_int(setting::ntsc_filter);
  // A stored value outside 0 to 2 leaves the radios as they are.
  if (n >= preset_composite && n <= preset_rgb) {
    // Only the radio being checked is blocked; the radio it unchecks still emits toggled(false),
    // which the test in connect_controls ignores.
    const QSignalBlocker quiet(radios[n]);
    radios[n]->setChecked(true);
  }
}

void VideoGui::enable_intensity(bool on) {
  // When the box already has this state, setChecked emits nothing. Otherwise toggled runs
  // slot_scanline_switch, which calls back here with the same state and stops there.
  scanline_switch->setChecked(on);
  scanline.slider->setEnabled(on);
}

void VideoGui::slot_brightness_update(int pos) {
  store_and_show(brightness, setting::video_brightness, pos);
  EmuHost::instance->apply_color();
}

// The update slot alone applies the default: the slider's own report of the
// move would apply it a second time.
void VideoGui::slot_brightness_default() {
  const QSignalBlocker once(brightness.slider);
  // The value reset_to_default returns goes through the update slot, which stores it, moves the
  // slider without a report and applies the colour once.
  slot_brightness_update(Settings::reset_to_default(setting::video_brightness));
}

void VideoGui::slot_contrast_update(int pos) {
  store_and_show(contrast, setting::video_contrast, pos);
  EmuHost::instance->apply_color();
}

void VideoGui::slot_contrast_default() {
  const QSignalBlocker once(contrast.slider);
  slot_contrast_update(Settings::reset_to_default(setting::video_contrast));
}

void VideoGui::slot_gamma_update(int pos) {
  store_and_show(gamma, setting::video_gamma, pos);
  EmuHost::instance->apply_color();
}

void VideoGui::slot_gamma_default() {
  const QSignalBlocker once(gamma.slider);
  slot_gamma_update(Settings::reset_to_default(setting::video_gamma));
}

void VideoGui::slot_scanline_update(int pos) {
  store_and_show(scanline, setting::video_scanline_intensity, pos);
  EmuHost::instance->apply_scanlines();
}

void VideoGui::slot_scanline_switch(bool state) {
  Settings::set_bool(setting::video_scanlines, state);
  // Unchecking the box greys out the slider but leaves the intensity setting and the slider's
  // position untouched.
  enable_intensity(state);
  EmuHost::instance->apply_scanlines();
}

void VideoGui::slot_ntsc_av_update() { select_ntsc(preset_composite); }
void VideoGui::slot_ntsc_svideo_update() { select_ntsc(preset_svideo); }
void VideoGui::slot_ntsc_rgb_update() { select_ntsc(preset_rgb); }

// Applies the filter through the host at once; it is reached only for the radio that became
// checked.
void VideoGui::select_ntsc(int preset) {
  Settings::set_int(setting::ntsc_filter, preset);
  EmuHost::instance->apply_sw_filter();
}
