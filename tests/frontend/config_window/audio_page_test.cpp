// The audio page: the volume reaches both sound buffers; every position of
// the frequency slider re-creates both at the corrected rate, once.
#include <QPushButton>
#include <QSlider>

#include "frontend/config_window/audio_page.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

using config_test::value_beside;

class AudioPageTest : public ConfigTest {
 protected:
  // build must run before widget(). The test takes ownership of the widget, and the widget is
  // destroyed before the page.
  AudioPageTest() {
    page.build();
    widget.reset(page.widget());
  }
  // Controls are found by their order: the first slider is the volume, the second is the
  // frequency, and reset buttons go by row.
  QSlider* volume() const { return widget->findChildren<QSlider*>().at(0); }
  QSlider* frequency() const { return widget->findChildren<QSlider*>().at(1); }
  QPushButton* reset(int row) const { return widget->findChildren<QPushButton*>().at(row); }
  // Creations are counted over both sound buffers, so a single frequency change counts 2.
  int creations() const { return fakes.log.count("soundA.create") + fakes.log.count("soundB.create"); }

  AudioGui page;
  std::unique_ptr<QWidget> widget;
};

TEST_F(AudioPageTest, EveryValueShowsWhole) { config_test::expect_every_value_whole(widget.get()); }

TEST_F(AudioPageTest, VolumeDefaultGivesFiftyOnBothBuffers) {
  page.load();
  widget->show();
  volume()->setValue(80);
  // The log is cleared after the slider move, so only the calls made by the reset are checked: one
  // set_volume for each buffer.
  fakes.log.clear();
  config_test::click(reset(0));
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 50);
  EXPECT_EQ(volume()->value(), 50);
  EXPECT_EQ(value_beside(volume())->text(), "50 %");
  EXPECT_EQ(fakes.log.calls, (std::vector<std::string>{"soundA.set_volume 50", "soundB.set_volume 50"}));
}

TEST_F(AudioPageTest, EachFrequencyStepRecreatesBothBuffersOnce) {
  page.load();
  frequency()->setValue(-290);
  fakes.log.clear();
  // The slider is held down, as when dragged. Each single step must still re-create the buffers:
  // from -290, ten steps of 1 reach -300, and the range ends there.
  frequency()->setSliderDown(true);
  for (int i = 0; i < 12; ++i) frequency()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  frequency()->setSliderDown(false);
  // Ten steps down to the end of the range; the last two move nothing.
  EXPECT_EQ(creations(), 2 * 10);
  EXPECT_EQ(fakes.log.calls.back(), "soundB.create " + std::to_string(FakeWindows::main_id) + " 100 -300");
  EXPECT_EQ(Settings::get_int(setting::sms_audio_frequency), -300);
  EXPECT_EQ(value_beside(frequency())->text(), "-300 Hz");
}

TEST_F(AudioPageTest, FrequencyDefaultRecreatesAtTheBaseRate) {
  page.load();
  widget->show();
  frequency()->setValue(120);
  fakes.log.clear();
  config_test::click(reset(1));
  EXPECT_EQ(Settings::get_int(setting::sms_audio_frequency), 0);
  EXPECT_EQ(value_beside(frequency())->text(), "0 Hz");
  EXPECT_EQ(creations(), 2);
}

// Loading moves the sliders like a user: only a stored value away from the
// slider's start acts.
TEST_F(AudioPageTest, LoadingAppliesOnlyValuesThatMoveASlider) {
  page.load();
  EXPECT_EQ(value_beside(volume())->text(), "50 %");
  EXPECT_EQ(value_beside(frequency())->text(), "0 Hz");
  EXPECT_EQ(creations(), 0);
  EXPECT_EQ(fakes.log.count("soundA.set_volume 50"), 1);

  fakes.log.clear();
  // After the first load the frequency slider stands at 0, so 25 moves it and both buffers are
  // re-created. The volume does not move, so no volume is sent.
  Settings::set_int(setting::sms_audio_frequency, 25);
  page.load();
  EXPECT_EQ(creations(), 2);
  EXPECT_EQ(fakes.log.count("soundA.set_volume"), 0);
}

TEST_F(AudioPageTest, ALanguageChangeKeepsTheUnits) {
  page.load();
  language.set_file("other.xml");
  page.retranslate();
  // The "A:" and "B:" prefixes mark texts from the first and second language file. The "%" unit
  // survives the change.
  EXPECT_TRUE(config_test::with_text<QLabel>(widget.get(), "B:volume"));
  EXPECT_TRUE(config_test::with_text<QLabel>(widget.get(), "B:frequency_correction"));
  EXPECT_EQ(reset(0)->text(), "B:default");
  EXPECT_EQ(value_beside(volume())->text(), "50 %");
}

}  // namespace
