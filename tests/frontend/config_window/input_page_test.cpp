// The input page over the real emulation host, its recording drivers and
// scripted inputs: devices, ports, bindings shown, captured and cleared.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "frontend/config_window/input_page.h"
#include "frontend/settings/settings.h"
#include "frontend/support/window_dialogs.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

constexpr InputCode key_a = 0x1E, mouse_x = 256, mouse_button_1 = 259;
constexpr InputCode controller_1_button_5 = 267 + 118 + 22 + 4;

class InputPageTest : public ConfigTest {
 protected:
  InputPageTest() {
    window_dialogs::set_seam({[this](const QString& text) {
                                questions << text;
                                return answer;
                              },
                              {},
                              {}});
  }
  ~InputPageTest() override { window_dialogs::set_seam({}); }
  void build() {
    gui.build();
    gui.load();
  }
  QStringList row(int r) const {
    const QTreeWidgetItem* item = gui.binding_tree()->topLevelItem(r);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
  }
  void activate_row(int r) {
    QTreeWidget* tree = gui.binding_tree();
    tree->setCurrentItem(tree->topLevelItem(r));
    emit tree->itemActivated(tree->topLevelItem(r), 0);
  }
  // Idle ticks with `held` as the inputs; true when one stored a code.
  bool idle(std::vector<std::pair<InputCode, std::int16_t>> held) {
    fakes.input->held = std::move(held);
    const int before = windows.input_page_refreshes;
    host->idle_input();
    return windows.input_page_refreshes > before;
  }
  void select_device(int n) { gui.device_selector()->setCurrentIndex(n); }

  InputGui gui;
  QStringList questions;
  bool answer = true;
};

TEST_F(InputPageTest, TheTenDevicesInOrder) {
  build();
  QStringList texts;
  for (int i = 0; i < gui.device_selector()->count(); ++i) texts << gui.device_selector()->itemText(i);
  EXPECT_EQ(texts, (QStringList{"Port 1: Joypad", "Port 2: Joypad", "Port 1: Lightgun", "Port 2: Lightgun",
                                "Port 1: Paddle", "Port 2: Paddle", "Port 1: SportsPad", "Port 2: SportsPad",
                                "Port 1: Terebi Oekaki", "Pause"}));
  EXPECT_EQ(row(0), (QStringList{"Up", "<none>", "<none>"}));
  EXPECT_EQ(gui.binding_tree()->headerItem()->text(0), "Input");
}

TEST_F(InputPageTest, PortSelectorsOfferTheDevicesOfTheirPortWithTheirKinds) {
  build();
  const std::pair<int, QStringList> expected[] = {
      {0, {"none", "Joypad", "Lightgun", "Paddle", "SportsPad", "Terebi Oekaki"}},
      {1, {"none", "Joypad", "Lightgun", "Paddle", "SportsPad"}}};
  for (const auto& [port, names] : expected) {
    QComboBox* selector = gui.port_selector(port);
    ASSERT_EQ(selector->count(), names.size()) << port;
    for (int i = 0; i < selector->count(); ++i) {
      EXPECT_EQ(selector->itemText(i), names[i]);
      EXPECT_EQ(selector->itemData(i).toInt(), i);
    }
  }
  EXPECT_EQ(gui.port_selector(0)->currentIndex(), Settings::get_int(setting::sms_port_1));
}

// The signals are connected after filling: building stores nothing, and a
// stored kind that no entry holds shows "none" and stays stored.
TEST_F(InputPageTest, BuildingStoresNothing) {
  Settings::set_int(setting::sms_port_2, 5);  // the drawing tablet fits port 1 only
  const auto before = config_test::snapshot();
  build();
  EXPECT_EQ(gui.port_selector(1)->currentIndex(), 0);
  EXPECT_EQ(config_test::changed(before, config_test::snapshot()), QStringList{});
}

TEST_F(InputPageTest, ChoosingPaddleStoresItAndAppliesThePorts) {
  build();
  Settings::set_int(setting::sms_paddle_1_x, mouse_x);
  gui.port_selector(0)->setCurrentIndex(3);
  EXPECT_EQ(Settings::get_int(setting::sms_port_1), 3);
  EXPECT_TRUE(host->mouse_needed()) << "the host took the new device at once";
  gui.port_selector(1)->setCurrentIndex(2);
  EXPECT_EQ(Settings::get_int(setting::sms_port_2), 2);
  EXPECT_EQ(Settings::get_int(setting::sms_port_1), 3);
}

TEST_F(InputPageTest, RowsShowWhatEachBindingHolds) {
  Settings::set_int(setting::sms_paddle_2_x, mouse_x);
  Settings::set_int(setting::sms_paddle_2_a, key_a);
  Settings::set_int(setting::sms_sports_pad_1_a, controller_1_button_5);
  Settings::set_int(setting::sms_sports_pad_1_b, 5000);  // out of range, from a hand-edited file
  build();
  select_device(5);
  EXPECT_EQ(row(0), (QStringList{"X-Axis", "Mouse", "X-Axis"}));
  EXPECT_EQ(row(1), (QStringList{"A", "Keyboard", "A"}));
  select_device(6);
  EXPECT_EQ(row(2), (QStringList{"A", "pad1", "Button: 5"}));
  EXPECT_EQ(row(3), (QStringList{"B", "<none>", "<none>"}));
}

TEST_F(InputPageTest, ClearingAsksFirst) {
  Settings::set_int(setting::sms_joypad_1_up, key_a);
  build();
  answer = false;
  gui.clear_button()->click();
  EXPECT_EQ(questions, QStringList{"clear_port"});
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_up), key_a);
  EXPECT_EQ(row(0)[1], "Keyboard");
  answer = true;
  gui.clear_button()->click();
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_up), 0);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(row(r)[1], "<none>") << r;
  EXPECT_EQ(gui.hint_label()->text(), "register_input");
}

TEST_F(InputPageTest, ActivatingTriggerCapturesTheNextKeyPress) {
  build();
  select_device(2);
  for (int i = 0; i < 3; ++i) gui.refresh();  // rows rebuilt: still one capture per activation
  activate_row(2);
  EXPECT_EQ(gui.hint_label()->text(), "press_key Trigger");
  EXPECT_FALSE(idle({}));
  ASSERT_TRUE(idle({{key_a, 0x80}}));
  gui.refresh();
  EXPECT_EQ(Settings::get_int(setting::sms_lightgun_1_trigger), key_a);
  EXPECT_EQ(row(2), (QStringList{"Trigger", "Keyboard", "A"}));
  EXPECT_EQ(gui.binding_tree()->currentItem(), gui.binding_tree()->topLevelItem(2)) << "still the current row";
  EXPECT_EQ(gui.hint_label()->text(), "register_input");
  EXPECT_FALSE(idle({{0x1F, 0x80}})) << "the capture ended with its code";
}

TEST_F(InputPageTest, ABadRowStartsNoCapture) {
  build();
  gui.binding_tree()->setCurrentItem(nullptr);
  emit gui.binding_tree()->itemActivated(nullptr, 0);
  EXPECT_EQ(gui.hint_label()->text(), "");
  EXPECT_FALSE(idle({{key_a, 0x80}}));
}

// The double click that asks for a capture reaches the input driver late:
// its button shows pressed only after the activation. Had the capture begun
// at the activation, that press would be bound; it begins once the click is
// over, so the driver's next change is the release, which never counts.
TEST_F(InputPageTest, TheStartingClickIsNotBound) {
  build();
  gui.widget()->resize(400, 400);
  gui.widget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.widget()));
  QTreeWidget* tree = gui.binding_tree();
  QWindow* window = gui.widget()->windowHandle();
  const QPoint in_window = tree->viewport()->mapTo(gui.widget(), tree->visualItemRect(tree->topLevelItem(4)).center());
  // The double click's second press, which activates the row it is on.
  QTest::mousePress(window, Qt::LeftButton, {}, in_window);
  tree->setCurrentItem(tree->topLevelItem(4));
  emit tree->itemActivated(tree->topLevelItem(4), 0);
  EXPECT_EQ(gui.hint_label()->text(), "press_key A");
  EXPECT_TRUE(gui.capture_deferred()) << "the button is still down";
  fakes.input->held = {{mouse_button_1, 0x80}};  // the driver has seen the press by now
  QTest::mouseRelease(window, Qt::LeftButton, {}, in_window, 10);
  EXPECT_FALSE(gui.capture_deferred());
  EXPECT_FALSE(idle({})) << "a release never counts";
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_a), 0);
  ASSERT_TRUE(idle({{key_a, 0x80}}));
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_a), key_a);
  gui.widget()->hide();
}

}  // namespace
