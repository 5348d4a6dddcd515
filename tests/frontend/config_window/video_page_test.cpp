// The video page: each control stores its setting and changes the picture at
// once; loading shows the stored values and applies only what moves.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "frontend/config_window/video_page.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

using config_test::with_text;

// Each test gets a freshly built page whose root widget the fixture owns; the helpers find
// controls by type and order, not by name.
class VideoPageTest : public ConfigTest {
 protected:
  // The page is built before its widget is taken, and the unique_ptr then owns that widget and
  // deletes it when the test ends.
  VideoPageTest() {
    page.build();
    widget.reset(page.widget());
  }

  // The sliders top to bottom: brightness, contrast, gamma, intensity.
  QSlider* slider(int row) const { return widget->findChildren<QSlider*>().at(row); }
  // Default buttons share the slider row numbers: button 0 resets brightness, 1 contrast and 2
  // gamma, which is how the tests pair them.
  QPushButton* reset(int row) const { return widget->findChildren<QPushButton*>().at(row); }
  // The page has a single check box, the scanlines switch, so the first match is it.
  QCheckBox* scanlines() const { return widget->findChild<QCheckBox*>(); }
  // Radios are found by their cable text, which stays fixed when the language changes.
  QRadioButton* radio(const char* text) const { return with_text<QRadioButton>(widget.get(), text); }
  // The number the page shows in the label next to the slider, compared as text with the slider's
  // value.
  QString shown_value(int row) const { return config_test::value_beside(slider(row))->text(); }

  VideoGui page;
  // Declared after page, so it is destroyed first: the widget goes before the VideoGui that built
  // it.
  std::unique_ptr<QWidget> widget;
};

// One colour slider to move and reset: its row, its settings key, a position away from the
// default, and the value its default button restores.
struct ColourRow {
  int row;
  const char* key;
  int moved;
  int fallback;
};

TEST_F(VideoPageTest, EveryValueShowsWhole) { config_test::expect_every_value_whole(widget.get()); }

TEST_F(VideoPageTest, EachDefaultButtonResetsShowsAndApplies) {
  page.load();
  widget->show();
  // Taken after loading, so the later comparisons see only what each slider move and reset
  // changes.
  const auto defaults = picture();
  for (const ColourRow& c : {ColourRow{0, "video_brightness", -60, 0}, ColourRow{1, "video_contrast", 70, 0},
                             ColourRow{2, "video_gamma", 300, 100}}) {
    SCOPED_TRACE(c.key);
    // Moving the slider alone must store the setting and change the picture, with no separate
    // apply step in between.
    slider(c.row)->setValue(c.moved);
    EXPECT_EQ(Settings::get_int(c.key), c.moved);
    EXPECT_NE(picture(), defaults);
    // For gamma, 300 goes back to 100 here, and the setting, the slider, its label and the picture
    // must all match the defaults again.
    config_test::click(reset(c.row));
    EXPECT_EQ(Settings::get_int(c.key), c.fallback);
    EXPECT_EQ(slider(c.row)->value(), c.fallback);
    EXPECT_EQ(shown_value(c.row), QString::number(c.fallback));
    EXPECT_EQ(picture(), defaults);
  }
}

TEST_F(VideoPageTest, APressDraggedOffADefaultButtonDoesNothing) {
  page.load();
  widget->show();
  slider(0)->setValue(40);
  // A button released away from itself emits no click, so brightness stays at 40 in both the
  // setting and the slider.
  config_test::press_and_drag_off(reset(0));
  EXPECT_EQ(Settings::get_int(setting::video_brightness), 40);
  EXPECT_EQ(slider(0)->value(), 40);
}

TEST_F(VideoPageTest, UncheckingScanlinesDisablesTheSliderAndKeepsItsValue) {
  page.load();
  scanlines()->setChecked(true);
  slider(3)->setValue(40);
  // Cleared so the log then holds only the calls that unchecking makes.
  fakes.log.clear();
  scanlines()->setChecked(false);
  EXPECT_FALSE(Settings::get_bool(setting::video_scanlines));
  EXPECT_FALSE(slider(3)->isEnabled());
  EXPECT_EQ(slider(3)->value(), 40);
  EXPECT_EQ(shown_value(3), "40");
  EXPECT_EQ(Settings::get_int(setting::video_scanline_intensity), 40);
  // Each screen is told scanlines off, while the intensity of 40 is kept.
  EXPECT_EQ(fakes.log.calls, (std::vector<std::string>{"screen1.set_scanlines 0 40", "screen2.set_scanlines 0 40"}));
  scanlines()->setChecked(true);
  EXPECT_TRUE(slider(3)->isEnabled());
  EXPECT_EQ(fakes.log.count("screen1.set_scanlines 1 40"), 1);
}

// With the NTSC filter chosen, each cable gives its own picture.
TEST_F(VideoPageTest, EachNtscRadioStoresItsValueAndAppliesTheFilter) {
  // The NTSC software filter is chosen and applied first, so that the cable choice shows in the
  // picture.
  Settings::set_int(setting::video_filter_sw, 1);
  host->apply_sw_filter();
  page.load();
  widget->show();
  const auto composite = picture();
  std::vector<std::vector<std::uint32_t>> seen = {composite};
  // AV, value 0, comes last so that the final picture can be compared with the one that loading
  // gave.
  for (const auto& [text, value] : {std::pair{"SVideo", 1}, std::pair{"RGB", 2}, std::pair{"AV", 0}}) {
    SCOPED_TRACE(text);
    config_test::click(radio(text));
    EXPECT_TRUE(radio(text)->isChecked());
    EXPECT_EQ(Settings::get_int(setting::ntsc_filter), value);
    seen.push_back(picture());
  }
  EXPECT_NE(seen[1], seen[0]);
  EXPECT_NE(seen[2], seen[1]);
  EXPECT_NE(seen[2], seen[0]);
  // Back on AV the picture is exactly the first one, so nothing builds up across cable changes.
  EXPECT_EQ(seen[3], composite);
}

// A radio stores its value only once it is checked: a press dragged off it
// checks nothing and so stores nothing.
TEST_F(VideoPageTest, APressDraggedOffARadioStoresNothing) {
  page.load();
  widget->show();
  config_test::press_and_drag_off(radio("RGB"));
  EXPECT_FALSE(radio("RGB")->isChecked());
  // AV stays checked from loading, because the stored filter is still 0.
  EXPECT_TRUE(radio("AV")->isChecked());
  EXPECT_EQ(Settings::get_int(setting::ntsc_filter), 0);
}

// The settings are changed before load, so load has to show them.
TEST_F(VideoPageTest, LoadingShowsTheStoredValuesAndAppliesOnlyWhatMoves) {
  const auto defaults = picture();
  Settings::set_int(setting::video_brightness, 20);
  Settings::set_int(setting::ntsc_filter, 2);
  page.load();
  EXPECT_EQ(slider(0)->value(), 20);
  EXPECT_EQ(slider(1)->value(), 0);
  EXPECT_EQ(slider(2)->value(), 100);
  EXPECT_EQ(shown_value(0), "20");
  EXPECT_EQ(shown_value(2), "100");
  EXPECT_TRUE(radio("RGB")->isChecked());
  // Scanlines are off by default, so the intensity slider loads disabled.
  EXPECT_FALSE(slider(3)->isEnabled());
  EXPECT_NE(picture(), defaults);  // the new brightness reached the colour tables
  // Neither scanline control moved: the drivers are not asked again.
  EXPECT_EQ(fakes.log.count("screen1.set_scanlines"), 0);
  EXPECT_EQ(Settings::get_int(setting::ntsc_filter), 2);

  // A second load with scanlines on and intensity 30 moves both scanline controls.
  Settings::set_bool(setting::video_scanlines, true);
  Settings::set_int(setting::video_scanline_intensity, 30);
  page.load();
  EXPECT_TRUE(slider(3)->isEnabled());
  EXPECT_TRUE(scanlines()->isChecked());
  EXPECT_EQ(fakes.log.count("screen1.set_scanlines 1 30"), 2);  // the slider, then the box
}

TEST_F(VideoPageTest, DraggingStoresAndAppliesEveryPosition) {
  page.load();
  std::vector<int> stored;
  // The page's own connection was made at build, before this one, so Qt runs it first and the
  // setting is already stored when this lambda reads it.
  QObject::connect(slider(0), &QSlider::valueChanged,
                   [&] { stored.push_back(Settings::get_int(setting::video_brightness)); });
  // Held down as in a drag; with Qt's default tracking, each step still emits valueChanged.
  slider(0)->setSliderDown(true);
  for (int i = 0; i < 20; ++i) slider(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  slider(0)->setSliderDown(false);
  std::vector<int> expected(20);
  // From brightness 0, twenty single steps of 1 store 1 through 20, one value per position.
  for (int i = 0; i < 20; ++i) expected[i] = i + 1;
  EXPECT_EQ(stored, expected);
}

TEST_F(VideoPageTest, ALanguageChangeKeepsTheFixedTexts) {
  EXPECT_TRUE(with_text<QLabel>(widget.get(), "A:brightness"));
  // Labels read A: under the starting language and B: after switching to other.xml, while
  // Scanlines:, Ntsc Filter: and the cable names stay as they are.
  language.set_file("other.xml");
  page.retranslate();
  for (const char* text : {"B:brightness", "B:contrast", "B:gamma", "Scanlines:", "Ntsc Filter:"})
    EXPECT_TRUE(with_text<QLabel>(widget.get(), text)) << text;
  for (const char* text : {"AV", "SVideo", "RGB"}) EXPECT_TRUE(radio(text)) << text;
  EXPECT_EQ(reset(2)->text(), "B:default");
}

}  // namespace
