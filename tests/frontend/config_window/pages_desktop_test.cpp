// The input, cheats and paths pages of the real program on a desktop of its
// own (Xvfb with openbox), used as a person would: a key bound by pressing
// it moves a real game, a cheat code typed on the page changes what the
// game shows, neither the double click nor the Return that asks for a
// capture is taken as the binding, and each console's folders are shown as
// its files find them. The pages are saved as PNGs in test-output/pages/.
//
// The game is SMSAudio.sms: its menu highlights one row in red, the row
// whose number it reads from work RAM at C002 every frame; the joypad's Up
// moves the highlight one row up, wrapping from the first row to the last.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include "core/codes.h"
#include "core/emulator.h"
#include "devkit/archive_writers/archive_writers.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/app.h"
#include "frontend/config_window/cgui.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/emulation/input_manager.h"
#include "frontend/main_window/mgui.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"
#include "host/input_codes.h"
#include "tests/frontend/config_window/config_fixture.h"
#include "tests/support/desktop_program.h"
#include "tests/support/event_bound.h"
#include "tests/support/x_user.h"

namespace {

constexpr int cursor_address = 0x002;  // in work RAM (C002): the highlighted row
constexpr int last_row = 0x0C;
constexpr int key_w_scan_code = 0x11, key_s_scan_code = 0x1F;
constexpr int mouse_button_1 = HostInput::MouseButtons;
// An Action Replay code: every read of C002 answers 5, the second tone
// generator's frequency row.
const QString cheat_code = QStringLiteral("00C002:05");
constexpr int cheat_row = 5;
const QString game = QStringLiteral(VANTREL_TESTROMS "/sms/SMSAudio.sms");

// The picture rows that hold the highlight's red (and the title's, which
// never moves): where the highlight stands, whatever the window's size.
std::set<int> red_rows(const QImage& picture) {
  std::set<int> rows;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      if (qRed(p) > 160 && qGreen(p) < 80 && qBlue(p) < 80) {
        rows.insert(y);
        break;
      }
    }
  return rows;
}

// Counts the mouse-button releases the program's windows receive.
class ReleaseCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType()) ++count;
    return false;
  }
};

class PagesOnADesktop : public DesktopProgram {
 protected:
  static void SetUpTestSuite() {
    // The frame counter and the NTSC filter off: a still game gives a still
    // picture. The recent list's first entry is a damaged zip in the data folder.
    start_program("1920x1200x24", [](const QString& folder) {
      return "show_fps = false\nvideo_filter_sw = 0\nvideo_mode_window = 2\nrecent0 = sms | " + folder.toUtf8() +
             "broken.zip\n";
    });
    if (!app) return;
    releases = new ReleaseCounter;
    app->installEventFilter(releases);
  }
  static void TearDownTestSuite() {
    delete releases;
    end_program();
  }
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(user.ready()) << "no XTest on the display";
    QDir().mkpath(output_folder());
    main->load_recent(QStringLiteral("sms | ") + game);
    ASSERT_TRUE(EmuHost::instance->is_running());
    ASSERT_TRUE(focus(main));
    ASSERT_TRUE(frames(30)) << "the game runs";
    ASSERT_EQ(cursor(), 0);
  }
  void TearDown() override {
    for (const auto& box : boxes->boxes) ADD_FAILURE() << "message box: " << box.text.toStdString();
    boxes->boxes.clear();
  }

  // The main loop's idle input work alone, without Qt's events, until
  // `done`; false when the event bound passes first.
  static bool capture_first(const std::function<bool()>& done) {
    return await_event(
        [&] {
          EmuHost::instance->idle_input();
          return done();
        },
        std::chrono::milliseconds(App::idle_interval_ms));
  }
  // A click, over once the program has its release: the window manager
  // loses a press that comes while it still handles the one before.
  bool click(QPoint global) {
    const int before = releases->count;
    user.click(global);
    return wait_until([&] { return releases->count > before; });
  }
  bool double_click(QPoint global) { return click(global) && click(global); }
  // A click on a window's middle, or on `w` for one of its widgets, as the
  // person would give it the focus.
  bool focus(QWidget* w) {
    return click(centre(w)) && wait_until([w] { return w->window()->isActiveWindow(); });
  }
  // A click into `field`, then `text` typed on the keyboard; each waits for
  // Qt to see it, as the keys go to whichever field has the focus by then.
  bool type_into(QLineEdit* field, const QString& text) {
    if (!click(centre(field)) || !wait_until([field] { return field->hasFocus(); })) return false;
    user.type(text);
    return wait_until([&] { return field->text() == text; });
  }
  QAction* menu_action(const char* key) const {
    const QString text = Language::instance()->translate(QString::fromLatin1(key));
    for (QAction* a : main->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }
  // The configuration window opened from its menu entry, placed beside the
  // main window (as the person would drag it) so that neither hides the other.
  bool open_page(const char* menu_key, int panel) {
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    config->move(desk.right() - config->sizeHint().width() - 20, desk.top() + 40);
    return open_where_placed(menu_key, panel);
  }
  // The configuration window opened from its menu entry wherever it places itself.
  bool open_where_placed(const char* menu_key, int panel) {
    QAction* entry = menu_action(menu_key);
    if (!entry) return false;
    entry->trigger();
    // Active, and framed on the server: the window manager has placed it.
    return wait_until([&] {
      return config->isActiveWindow() && config->page_list()->currentRow() == panel && x_framed(config->winId());
    });
  }
  // The input page's widgets, once it is open.
  struct InputPage {
    QTreeWidget* tree = nullptr;
    QComboBox* devices = nullptr;
    QLabel* hint = nullptr;
  };
  bool open_input_page(InputPage* page) {
    if (!open_page("input", CGui::Input)) return false;
    QWidget* input = config->current_page();
    *page = {input->findChild<QTreeWidget*>(), input->findChild<QComboBox*>(),
             config_test::with_text<QLabel>(input, english("register_input"))};
    return page->tree && page->devices && page->hint;
  }
  static QPoint centre(QWidget* w) { return w->mapToGlobal(w->rect().center()); }
  QPoint row_centre(QTreeWidget* tree, int row) const {
    return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(row)).center());
  }
  static QStringList row_texts(QTreeWidget* tree, int row) {
    const QTreeWidgetItem* item = tree->topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
  }
  static std::uint8_t& cursor() { return Emulator::memory_data(MemoryKind::WorkRam)[cursor_address]; }
  QImage picture() const { return QGuiApplication::primaryScreen()->grabWindow(main->screen_window()).toImage(); }
  // The window as it stands on the desktop, the frame the window manager gave it included.
  bool save_framed(QWidget* w, const QString& name) {
    w->repaint();  // what the person sees now, not at the next paint event
    idle_ticks(2);
    const QRect r = w->frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .save(output_folder() + name);
  }
  static bool save_desktop(const QString& name) {
    return QGuiApplication::primaryScreen()->grabWindow(0).save(output_folder() + name);
  }
  static QString output_folder() { return QStringLiteral(VANTREL_TEST_OUTPUT "/pages/"); }
  static QString english(const char* key) { return Language::instance()->translate(QString::fromLatin1(key)); }

  static inline ReleaseCounter* releases = nullptr;
  XUser user;
};

TEST_F(PagesOnADesktop, AKeyBoundByPressingItMovesTheGame) {
  ASSERT_EQ(Settings::get_int(setting::sms_joypad_1_up), 0) << "unbound before";
  InputPage page;
  ASSERT_TRUE(open_input_page(&page));
  auto [tree, devices, hint] = page;
  ASSERT_EQ(row_texts(tree, 0), (QStringList{"Up", "<none>", "<none>"}));

  // The double click asks for the capture; its own button is never the binding.
  ASSERT_TRUE(double_click(row_centre(tree, 0)));
  ASSERT_TRUE(wait_until([&] { return hint->text() == english("press_key") + " Up"; }));
  idle_ticks(20);  // nothing may be bound meanwhile: a busy machine only makes this miss
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_up), 0) << "the starting click was bound";
  EXPECT_EQ(hint->text(), english("press_key") + " Up");

  user.key("w", true);
  const bool bound = wait_until([] { return Settings::get_int(setting::sms_joypad_1_up) != 0; });
  user.key("w", false);
  ASSERT_TRUE(bound);
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_up), key_w_scan_code);
  EXPECT_TRUE(wait_until([&] {
    return row_texts(tree, 0) == QStringList{"Up", "Keyboard", "W"};
  })) << row_texts(tree, 0).join('|').toStdString();
  EXPECT_EQ(hint->text(), english("register_input"));
  EXPECT_TRUE(save_framed(config, "input_page.png"));
  ASSERT_TRUE(ConfigFile::save(base->path() + "config.ini"));
  EXPECT_TRUE(shell_test::read_file(base->path() + "config.ini").contains("\nsms_joypad_1_up = 0x11\n"));

  // Back in the game: nothing moves by itself, W moves the highlight up.
  ASSERT_TRUE(focus(main));
  ASSERT_TRUE(frames(20));
  const std::set<int> still = red_rows(picture());
  ASSERT_TRUE(frames(20));
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(red_rows(picture()), still);
  user.key("w", true);
  const bool moved = wait_until([] { return cursor() != 0; });
  user.key("w", false);
  ASSERT_TRUE(moved) << "the game never saw W";
  EXPECT_EQ(cursor(), last_row) << "one row up from the first is the last";
  ASSERT_TRUE(frames(5));
  EXPECT_NE(red_rows(picture()), still) << "the highlight moved";
  EXPECT_TRUE(save_desktop("input_desktop.png"));
}

// The cheat acts on the processor's reads, not on the RAM: the game draws
// the highlight where a 5 in C002 puts it while the byte itself stays 0.
TEST_F(PagesOnADesktop, ACheatTypedOnThePageMovesWhatTheGameShows) {
  ASSERT_TRUE(frames(10));
  const std::set<int> at_first_row = red_rows(picture());
  cursor() = cheat_row;  // what the game shows for a 5 it really holds
  ASSERT_TRUE(frames(10));
  const std::set<int> at_cheat_row = red_rows(picture());
  cursor() = 0;
  ASSERT_TRUE(frames(10));
  ASSERT_NE(at_cheat_row, at_first_row);
  ASSERT_EQ(red_rows(picture()), at_first_row);

  ASSERT_TRUE(open_page("cheat_codes", CGui::Cheats));
  QWidget* cheats = config->current_page();
  QList<QLineEdit*> fields = cheats->findChildren<QLineEdit*>();
  std::sort(fields.begin(), fields.end(), [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
  auto* tree = cheats->findChild<QTreeWidget*>();
  auto* add = config_test::with_text<QPushButton>(cheats, english("cheat_add_code"));
  ASSERT_TRUE(fields.size() == 2 && tree && add);
  ASSERT_TRUE(fields[0]->isEnabled()) << "edits are taken while a cartridge runs";
  ASSERT_EQ(tree->topLevelItemCount(), 0);

  ASSERT_TRUE(type_into(fields[0], cheat_code));
  ASSERT_TRUE(type_into(fields[1], QStringLiteral("Cursor row")));
  ASSERT_TRUE(click(centre(add)));
  ASSERT_TRUE(wait_until([&] { return tree->topLevelItemCount() == 1; }));
  EXPECT_EQ(row_texts(tree, 0), (QStringList{english("no"), cheat_code, "Cursor row"}));
  EXPECT_TRUE(fields[0]->text().isEmpty() && fields[1]->text().isEmpty());

  // A double click switches it on, once.
  ASSERT_TRUE(double_click(row_centre(tree, 0)));
  ASSERT_TRUE(wait_until([&] { return tree->topLevelItem(0) && tree->topLevelItem(0)->text(0) == english("yes"); }));
  idle_ticks(5);  // no second switch meanwhile: a busy machine only makes this miss
  EXPECT_EQ(row_texts(tree, 0), (QStringList{english("yes"), cheat_code, "Cursor row"}));
  EXPECT_TRUE(save_framed(config, "cheats_page.png"));

  ASSERT_TRUE(focus(main));
  EXPECT_TRUE(wait_until([&] { return red_rows(picture()) == at_cheat_row; })) << "the game never read the 5";
  EXPECT_EQ(cursor(), 0) << "the RAM itself is untouched";
  EXPECT_TRUE(save_desktop("cheats_desktop.png"));

  // Off again from its button: the game reads its own 0.
  ASSERT_TRUE(open_page("cheat_codes", CGui::Cheats));
  ASSERT_TRUE(click(row_centre(tree, 0)));
  ASSERT_TRUE(click(centre(config_test::with_text<QPushButton>(cheats, english("cheat_active_code")))));
  ASSERT_TRUE(wait_until([&] { return tree->topLevelItem(0) && tree->topLevelItem(0)->text(0) == english("no"); }));
  ASSERT_TRUE(focus(main));
  EXPECT_TRUE(wait_until([&] { return red_rows(picture()) == at_first_row; }));

  // Unloading writes the list to the game's cheat file and empties the page;
  // the next start lists the code again, switched off.
  QAction* unload = menu_action("unload");
  ASSERT_TRUE(unload);
  unload->trigger();
  EXPECT_FALSE(EmuHost::instance->is_running());
  EXPECT_EQ(shell_test::read_file(base->path() + "cheat/sms/SMSAudio.cht"), (cheat_code + "|Cursor row\n").toLatin1());
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_FALSE(fields[0]->isEnabled());
  main->load_recent(QStringLiteral("sms | ") + game);
  EXPECT_TRUE(fields[0]->isEnabled());
  EXPECT_EQ(row_texts(tree, 0), (QStringList{english("no"), cheat_code, "Cursor row"}));
}

// Each console's default folders are its own, shown on the Paths page as
// they are: the running game's state goes to the folder the page shows.
TEST_F(PagesOnADesktop, ThePathsPageShowsEachConsolesOwnFolders) {
  ASSERT_TRUE(open_page("paths", CGui::Paths));
  QWidget* paths = config->current_page();
  auto* consoles = paths->findChild<QComboBox*>();
  // Top to bottom: cartridge images, battery RAM, save states, cheats.
  const QList<QLineEdit*> fields = paths->findChildren<QLineEdit*>();
  ASSERT_TRUE(consoles && fields.size() >= 4);
  const char* keys[] = {"sms", "gg", "sg"};
  for (int i = 0; i < 3; ++i) {
    const QString key = QString::fromLatin1(keys[i]);
    SCOPED_TRACE(keys[i]);
    if (i > 0) {  // the next console, chosen from the open list
      ASSERT_TRUE(click(centre(consoles)));
      idle_ticks(5);
      for (const bool down : {true, false}) user.key("Down", down);
      for (const bool down : {true, false}) user.key("Return", down);
      ASSERT_TRUE(wait_until([&] { return consoles->currentIndex() == i; }));
    }
    EXPECT_EQ(fields[1]->text(), "app/sram/" + key);
    EXPECT_EQ(fields[2]->text(), "app/savestate/" + key);
    EXPECT_EQ(fields[3]->text(), "app/cheat/" + key);
    EXPECT_TRUE(save_framed(config, "paths_page_" + key + ".png"));
  }

  const QString state = base->path() + "savestate/sms/SMSAudio.sa0";
  ASSERT_FALSE(QFileInfo::exists(state));
  ASSERT_TRUE(focus(main));
  Settings::set_int(setting::save_slot, 0);
  for (const bool down : {true, false}) user.key("F5", down);
  EXPECT_TRUE(wait_until([&] { return QFileInfo::exists(state); })) << "F5 saved no state in the folder shown";
}

// Neither the double click nor the Return that asks for a capture is
// taken as the binding: the next click, or the next key, is.
TEST_F(PagesOnADesktop, TheInputThatAsksForACaptureIsNeverItsBinding) {
  InputPage page;
  ASSERT_TRUE(open_input_page(&page));
  auto [tree, devices, hint] = page;

  devices->setCurrentIndex(2);  // Port 1: Lightgun
  Settings::set_int(setting::sms_lightgun_1_trigger, 0);
  ASSERT_TRUE(double_click(row_centre(tree, 2)));
  ASSERT_TRUE(wait_until([&] { return hint->text() == english("press_key") + " Trigger"; }));
  idle_ticks(20);  // nothing bound meanwhile: a busy machine only makes this miss
  EXPECT_EQ(Settings::get_int(setting::sms_lightgun_1_trigger), 0);
  // Held until taken: the driver reads the buttons as they are at each poll.
  user.move_to(row_centre(tree, 0));
  user.button(true);
  EXPECT_TRUE(wait_until([] { return Settings::get_int(setting::sms_lightgun_1_trigger) != 0; }));
  user.button(false);
  EXPECT_EQ(Settings::get_int(setting::sms_lightgun_1_trigger), mouse_button_1);
  EXPECT_TRUE(wait_until([&] {
    return row_texts(tree, 2) == QStringList{"Trigger", "Mouse", "Button: 1"};
  })) << row_texts(tree, 2).join('|').toStdString();

  devices->setCurrentIndex(0);  // Port 1: Joypad
  Settings::set_int(setting::sms_joypad_1_down, 0);
  ASSERT_TRUE(click(row_centre(tree, 1)));
  user.key("Return", true);
  ASSERT_TRUE(wait_until([&] { return hint->text() == english("press_key") + " Down"; }));
  user.key("Return", false);
  idle_ticks(20);  // nothing bound meanwhile: a busy machine only makes this miss
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_down), 0);
  user.key("s", true);
  EXPECT_TRUE(wait_until([] { return Settings::get_int(setting::sms_joypad_1_down) == key_s_scan_code; }))
      << Settings::get_int(setting::sms_joypad_1_down);
  user.key("s", false);
}

// The key that completes a capture binds and does nothing else on the page:
// Return, the keypad's Enter and Space would activate the row and start the
// capture again, Down would move the selection, Escape would close the
// window. The next key changes nothing; with no capture waiting, Escape and
// Ctrl+W close the window.
TEST_F(PagesOnADesktop, TheKeyThatCompletesACaptureOnlyBinds) {
  struct KeyCase {
    const char* key;
    int code;
  };
  const KeyCase cases[] = {{"Return", 0x1C}, {"KP_Enter", 0x9C}, {"space", 0x39}, {"Down", 0xD0}, {"Escape", 0x01}};
  const char* const setting = "sms_joypad_1_up";
  constexpr int row = 0;  // Up
  InputPage page;
  ASSERT_TRUE(open_input_page(&page));
  auto [tree, devices, hint] = page;
  devices->setCurrentIndex(0);  // Port 1: Joypad
  const InputManager& manager = EmuHost::instance->input_manager();

  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    Settings::set_int(setting, 0);
    ASSERT_TRUE(double_click(row_centre(tree, row)));
    ASSERT_TRUE(wait_until([&] { return manager.capturing(); }));
    ASSERT_EQ(hint->text(), english("press_key") + " Up");
    // The capture reads the keyboard itself: it has the key before Qt has
    // handed the same press to the page, as on a busy desktop.
    user.key(c.key, true);
    const bool bound = capture_first([&] { return Settings::get_int(setting) != 0; });
    user.key(c.key, false);
    ASSERT_TRUE(bound);
    EXPECT_EQ(Settings::get_int(setting), c.code);
    // The key reaches Qt too, often a turn after the capture had it, and must
    // do nothing there: a busy machine only makes this miss.
    idle_ticks(40);
    EXPECT_FALSE(manager.capturing()) << "a capture started again";
    EXPECT_EQ(hint->text(), english("register_input"));
    EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), row) << "the selection moved";
    EXPECT_TRUE(config->isVisible()) << "the window closed";
    if (c.code == 0x1C) {
      EXPECT_TRUE(save_framed(config, "input_bound_by_return.png"));
    }

    user.key("x", true);
    idle_ticks(10);  // held long enough for a waiting capture to take it
    user.key("x", false);
    idle_ticks(10);  // and nothing bound: a busy machine only makes this miss
    EXPECT_EQ(Settings::get_int(setting), c.code) << "the next key was bound";
  }

  user.key("Escape", true);
  user.key("Escape", false);
  EXPECT_TRUE(wait_until([&] { return !config->isVisible(); })) << "Escape left the window open";
  ASSERT_TRUE(open_page("input", CGui::Input));
  user.key("Control_L", true);
  user.key("w", true);
  user.key("w", false);
  user.key("Control_L", false);
  EXPECT_TRUE(wait_until([&] { return !config->isVisible(); })) << "Ctrl+W left the window open";
}

// The player moves the gamma slider, then clicks the scanline slider, greyed
// while scanlines are off: the arrow keys that follow must not change the
// gamma, unseen. A disabled control never leaves the keys on another one.
TEST_F(PagesOnADesktop, AClickOnAGreyedSliderTakesTheKeysOffTheLastOne) {
  ASSERT_FALSE(Settings::get_bool(setting::video_scanlines));
  ASSERT_TRUE(open_page("adjust_video", CGui::Video));
  QWidget* video = config->current_page();
  const QList<QSlider*> sliders = video->findChildren<QSlider*>();  // brightness, contrast, gamma, intensity
  ASSERT_EQ(sliders.size(), 4);
  QSlider* const gamma = sliders[2];
  QSlider* const intensity = sliders[3];
  ASSERT_FALSE(intensity->isEnabled());

  ASSERT_TRUE(click(centre(gamma)));  // a step towards the click, and the keys
  ASSERT_TRUE(wait_until([&] { return gamma->hasFocus(); }));
  idle_ticks(5);
  const int gamma_set = gamma->value() + 1;
  user.key("Right", true);
  user.key("Right", false);
  ASSERT_TRUE(wait_until([&] { return Settings::get_int(setting::video_gamma) == gamma_set; }))
      << "the keys reach gamma";

  ASSERT_TRUE(click(centre(intensity)));
  EXPECT_TRUE(wait_until([&] { return !gamma->hasFocus(); })) << "the keys stayed on gamma";
  for (const char* key : {"Right", "Left", "Up", "Page_Up", "End"}) {
    user.key(key, true);
    user.key(key, false);
  }
  idle_ticks(20);
  EXPECT_EQ(Settings::get_int(setting::video_gamma), gamma_set);
  EXPECT_EQ(gamma->value(), gamma_set);
  EXPECT_EQ(Settings::get_int(setting::video_scanline_intensity), 0);
  EXPECT_TRUE(config->isVisible());
  EXPECT_TRUE(save_framed(config, "video_page_greyed_click.png"));

  // The options page says when its options act (a picture for the eye).
  ASSERT_TRUE(open_page("options", CGui::Options));
  EXPECT_TRUE(config_test::with_text<QLabel>(config->current_page(), english("options_next_start")));
  EXPECT_TRUE(save_framed(config, "options_page.png"));
  gamma->setValue(100);
  config->close();
}

// A damaged zip chosen from the recent list while a game runs: the game has
// stopped, so the window shows no cartridge (the product title, the
// cartridge actions off, a black screen), and the box names the file and
// what is wrong with it.
TEST_F(PagesOnADesktop, ADamagedZipFromTheRecentListLeavesNoCartridge) {
  const files_test::Bytes whole = files_test::zip_archive({{"game.sms", files_test::payload(40000, 7)}}, true);
  const QString broken = base->path() + QStringLiteral("broken.zip");  // the recent list's first entry
  files_test::write_file(broken.toStdString(), files_test::Bytes(whole.begin(), whole.begin() + whole.size() / 2));
  QAction* entry = nullptr;
  for (QAction* a : main->findChildren<QAction*>())
    if (a->text().contains(QStringLiteral("broken.zip"))) entry = a;
  ASSERT_TRUE(entry);
  ASSERT_EQ(main->windowTitle(), QStringLiteral("SMSAudio"));

  entry->trigger();
  ASSERT_EQ(boxes->boxes.size(), 1u);
  EXPECT_EQ(boxes->boxes[0].kind, MsgBox::Kind::Error);
  EXPECT_EQ(boxes->boxes[0].text,
            english("load_error") + ":\n" + broken + "\nthe zip data are damaged (the archive's directory is missing)");
  boxes->boxes.clear();

  EXPECT_FALSE(EmuHost::instance->is_running());
  EXPECT_EQ(main->windowTitle(), MGui::title);
  for (const char* key : {"unload", "power", "reset", "load_state", "save_state", "cheat_codes"}) {
    QAction* action = menu_action(key);
    ASSERT_TRUE(action) << key;
    EXPECT_FALSE(action->isEnabled()) << key;
  }
  const auto lit = [this] {
    const QImage screen = picture();
    int n = 0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) n += qGray(screen.pixel(x, y)) != 0;
    return n;
  };
  EXPECT_TRUE(wait_until([&] { return lit() == 0; })) << "the last picture stayed: " << lit() << " pixels lit";
  EXPECT_TRUE(save_desktop("failed_load_desktop.png"));
}

// With the main window low on the screen, and the configuration window's
// last place sticking out of it, the configuration window opens wholly
// inside the work area, its frame included.
TEST_F(PagesOnADesktop, TheConfigurationWindowOpensWhollyOnTheScreen) {
  const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
  config->close();
  const QRect main_frame = main->frameGeometry();
  const QPoint low(desk.center().x() - main_frame.width() / 2, desk.bottom() + 1 - main_frame.height());
  main->move(low);
  ASSERT_TRUE(wait_until([&] { return main->frameGeometry().topLeft() == low; }));
  config->move(desk.right() - 100, desk.bottom() - 100);
  ASSERT_TRUE(open_where_placed("input", CGui::Input));
  const XFrame framed = x_frame(config->winId());  // as the server has it, which Qt may lag behind
  const QRect placed(framed.x, framed.y, framed.width, framed.height);
  EXPECT_TRUE(desk.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                     << placed.height();
  EXPECT_TRUE(placed.intersects(main->frameGeometry())) << "not over the main window";
  EXPECT_TRUE(save_desktop("config_window_placed.png"));
  config->close();
  main->relayout();  // centred again for the tests that follow
}

}  // namespace
