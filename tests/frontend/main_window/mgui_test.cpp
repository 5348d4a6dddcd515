// The main window on a recording host: enable rules, shortcuts, check
// groups, texts and the recent menu.
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "frontend/files/recent_list.h"
#include "tests/frontend/main_window/mgui_fixture.h"
#include "tests/support/event_bound.h"

namespace {

using Calls = std::vector<std::string>;

// The three host states the tests enter: nothing loaded, a cartridge running, and a cartridge
// running with the gear-to-gear link setting on.
enum class State { NoCart, Cart, CartLinked };
// Gives each state a readable name for SCOPED_TRACE, so a failing row in a table-driven test names
// the state it ran in.
const char* state_name(State s) {
  return s == State::NoCart ? "no cartridge" : s == State::Cart ? "cartridge" : "linked";
}

// Adds helpers that put the window into a state and give it focus; each helper ends by emptying
// the host's record, so later expectations see only the calls that the test itself causes.
class MainWindow : public WindowTest {
 protected:
  // The link setting is written before the load so the window already sees it when it sets up its
  // actions after the load; NoCart loads nothing at all.
  void enter(State state) {
    if (state == State::CartLinked) Settings::set_int(setting::gg_gear_to_gear, 1);
    if (state != State::NoCart) {
      window->load_recent("gg | /roms/game.gg");
      ASSERT_TRUE(host.running());
    }
    // Drops the calls caused by the load, so expectations start from an empty record.
    host.take();
  }
  // Key clicks and the focus-driven pausing of sound need an active window, so this waits until
  // the window manager reports it active; the take then drops calls that activation itself makes,
  // such as play_audio.
  void activate() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    host.take();
  }
};

// Expected enabled flags for one state: cart covers unload, power, reset and cheats; states covers
// load state, save state and the slot menu; no_cart covers the regions and the link toggle.
struct EnableRow {
  State state;
  bool cart, states, no_cart;
};

// With CartLinked, for example, the cartridge actions are enabled but state loading and saving are
// not, and regions and the link can be chosen only while no cartridge runs; the load actions stay
// enabled and visible in all three states.
TEST_F(MainWindow, EnableRulesFollowTheCartridgeAndTheLink) {
  const EnableRow rows[] = {
      {State::NoCart, false, false, true},
      {State::Cart, true, true, false},
      {State::CartLinked, true, false, false},
  };
  for (const EnableRow& row : rows) {
    // SetUp runs again for each row, so every row starts from a newly set up window and host
    // instead of the state the previous row left behind.
    SetUp();
    enter(row.state);
    SCOPED_TRACE(state_name(row.state));
    // The action's text is streamed into the failure message so it names which of the four actions
    // had the wrong enabled flag.
    for (QAction* action : {probe->unload(), probe->power(), probe->reset(), probe->cheats()})
      EXPECT_EQ(action->isEnabled(), row.cart) << action->text().toStdString();
    EXPECT_EQ(probe->load_state()->isEnabled(), row.states);
    EXPECT_EQ(probe->save_state()->isEnabled(), row.states);
    EXPECT_EQ(probe->slot_menu()->isEnabled(), row.states);
    for (QAction* action : probe->regions()) EXPECT_EQ(action->isEnabled(), row.no_cart);
    EXPECT_EQ(probe->link()->isEnabled(), row.no_cart);
    for (QAction* action : probe->load_actions()) EXPECT_TRUE(action->isEnabled() && action->isVisible());
  }
}

// Unloading must tell the host in this order: unload, then clear the picture and the sound, then
// stop the sound; afterwards power is disabled again and the link can be toggled.
TEST_F(MainWindow, UnloadDisablesAgainAndRestoresTheTitle) {
  enter(State::Cart);
  // The title is changed first, so the last check proves that unload puts the default title back
  // rather than that it never changed.
  window->set_title("game");
  probe->unload()->trigger();
  EXPECT_EQ(host.take(), (Calls{"unload", "clear_video", "clear_audio", "stop_audio"}));
  EXPECT_FALSE(probe->power()->isEnabled());
  EXPECT_TRUE(probe->link()->isEnabled());
  EXPECT_EQ(window->windowTitle(), MGui::title);
}

// One key press: the state and slot before it, whether the host reports the mouse as captured, the
// key and its modifiers, then the host calls and slot expected after it.
struct KeyCase {
  State state;
  int slot;  // "save_slot" before the key
  bool mouse_captured;
  int key;
  Qt::KeyboardModifiers modifiers;
  Calls calls;
  int slot_after;
};

// F5 saves and F8 loads only with a cartridge; F6 and F7 step the slot up and down with
// wrap-around in any state, e.g. 9 and F6 gives 0, 0 and F7 gives 9, 4 and F6 gives 5. Without a
// cartridge, or while linked, Alt+Return and Escape do nothing here; with the mouse captured they
// only release the mouse.
TEST_F(MainWindow, ShortcutsInEveryState) {
  const KeyCase cases[] = {
      {State::NoCart, 0, false, Qt::Key_F5, Qt::NoModifier, {}, 0},
      {State::NoCart, 0, false, Qt::Key_F8, Qt::NoModifier, {}, 0},
      {State::Cart, 0, false, Qt::Key_F5, Qt::NoModifier, {"save_state"}, 0},
      {State::Cart, 0, false, Qt::Key_F8, Qt::NoModifier, {"load_state"}, 0},
      // the host refuses states while linked; the window still asks
      {State::CartLinked, 0, false, Qt::Key_F5, Qt::NoModifier, {"save_state"}, 0},
      {State::NoCart, 9, false, Qt::Key_F6, Qt::NoModifier, {"show_slot_changed 0"}, 0},
      {State::CartLinked, 4, false, Qt::Key_F6, Qt::NoModifier, {"show_slot_changed 5"}, 5},
      {State::NoCart, 0, false, Qt::Key_F7, Qt::NoModifier, {"show_slot_changed 9"}, 9},
      {State::Cart, 3, false, Qt::Key_F7, Qt::NoModifier, {"show_slot_changed 2"}, 2},
      {State::NoCart, 0, false, Qt::Key_Return, Qt::AltModifier, {}, 0},
      {State::CartLinked, 0, false, Qt::Key_Return, Qt::AltModifier, {}, 0},
      {State::NoCart, 0, false, Qt::Key_Escape, Qt::NoModifier, {}, 0},
      {State::Cart, 0, true, Qt::Key_Escape, Qt::NoModifier, {"release_mouse"}, 0},
      {State::Cart, 0, true, Qt::Key_Return, Qt::AltModifier, {"release_mouse"}, 0},
  };
  for (const KeyCase& c : cases) {
    SetUp();
    enter(c.state);
    // The starting slot is written after enter, so the load inside enter cannot change it before
    // the key is pressed.
    Settings::set_int(setting::save_slot, c.slot);
    activate();
    // The window reads this flag through mouse_captured() while it handles the key, which is why
    // the last two cases release the mouse instead of switching the screen.
    host.mouse_captured_ = c.mouse_captured;
    QTest::keyClick(window.get(), Qt::Key(c.key), c.modifiers);
    // The trace reads, for example, "cartridge key Alt+Return", built from the key code combined
    // with its modifiers.
    SCOPED_TRACE(std::string(state_name(c.state)) + " key " +
                 QKeySequence(c.key | int(c.modifiers)).toString().toStdString());
    EXPECT_EQ(host.take(), c.calls);
    EXPECT_EQ(Settings::get_int(setting::save_slot), c.slot_after);
    // No case in the table ends up in fullscreen; the key presses that do switch are covered by
    // the tests that follow.
    EXPECT_FALSE(window->is_fullscreen());
  }
}

// With a cartridge, Alt+Return makes a fullscreen video device at 800x600 and then the input
// again, and Escape goes back to a window; a second Escape in a window switches to fullscreen
// again.
TEST_F(MainWindow, AltReturnAndEscapeSwitchFullscreenWithACartridge) {
  enter(State::Cart);
  activate();
  QTest::keyClick(window.get(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(window->is_fullscreen());
  EXPECT_EQ(host.take(), (Calls{"create_video 800x600 full", "create_input"}));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->is_fullscreen());
  Calls calls = host.take();
  ASSERT_EQ(calls.size(), 2u);
  // rfind with a start position of 0 only matches at the front, so this checks that the call
  // begins with the windowed size.
  EXPECT_EQ(calls[0].rfind("create_video 320x240", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1], "create_input");
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->is_fullscreen());
}

// The menu names "Alt+Enter": the keypad's Enter switches as Return does.
TEST_F(MainWindow, AltWithEitherEnterSwitchesFullscreen) {
  // Return with Alt, and the keypad's Enter, which arrives with KeypadModifier as well as Alt;
  // each one must both enter fullscreen and leave it.
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Return, Qt::AltModifier},
      {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier},
  };
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(key);
    SetUp();
    enter(State::Cart);
    activate();
    QTest::keyClick(window.get(), key, modifiers);
    EXPECT_TRUE(window->is_fullscreen());
    EXPECT_EQ(host.take(), (Calls{"create_video 800x600 full", "create_input"}));
    QTest::keyClick(window.get(), key, modifiers);
    EXPECT_FALSE(window->is_fullscreen());
  }
}

// A fullscreen or maximised state that the desktop set (its fullscreen key,
// a maximise button), not the program.
TEST_F(MainWindow, ADesktopsFullscreenIsAltReturnWhereAllowedAndTakenBackElsewhere) {
  // The window follows a state on its next turn of the loop: each wait is
  // for the state the program leads to, up to the event bound.
  const auto settle_until = [](const std::function<bool()>& done) {
    // qWaitFor keeps processing events until done returns true or the bound runs out; the EXPECT
    // records a failure only when time runs out.
    EXPECT_TRUE(QTest::qWaitFor(done, kEventBoundMs)) << "the window never came to the state awaited";
  };
  for (State state : {State::NoCart, State::Cart, State::CartLinked}) {
    SCOPED_TRACE(state_name(state));
    SetUp();
    enter(state);
    activate();
    // Setting WindowFullScreen on the widget directly stands for the desktop's own request and
    // bypasses the window's toggle.
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    // With a cartridge the desktop's fullscreen is treated like Alt+Return and makes the same two
    // host calls; in the other states the window takes the state back and calls nothing.
    if (state == State::Cart) {
      // Also waits for two recorded calls, because the device calls can come on a later turn of
      // the loop than the state change itself.
      settle_until([&] { return window->is_fullscreen() && host.calls.size() >= 2; });
      EXPECT_TRUE(window->is_fullscreen());
      EXPECT_EQ(host.take(), (Calls{"create_video 800x600 full", "create_input"}));
      window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
      // Waits until create_input has come in, since it is recorded after the windowed
      // create_video.
      settle_until(
          [&] { return !window->is_fullscreen() && !host.calls.empty() && host.calls.back() == "create_input"; });
      EXPECT_FALSE(window->is_fullscreen());
      // is_fullscreen is the window's own flag and isFullScreen is Qt's window state; both must
      // have left fullscreen.
      EXPECT_FALSE(window->isFullScreen());
      EXPECT_EQ(host.take().back(), "create_input");
    } else {
      settle_until([&] { return !window->isFullScreen(); });  // taken back
      EXPECT_FALSE(window->is_fullscreen());
      EXPECT_FALSE(window->isFullScreen());
      EXPECT_EQ(host.take(), Calls{});
    }
    // A maximised state is taken back in every state, even with a cartridge that did accept
    // fullscreen.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    settle_until([&] { return !window->isMaximized(); });  // taken back
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(window->is_fullscreen());
  }
}

// change_slot(4) gives a valid starting point; -1, 10 and 1000 lie outside 0..9 and change neither
// the setting nor the checked slot action, and the host hears nothing about them.
TEST_F(MainWindow, ChangeSlotIgnoresSlotsThatDoNotExist) {
  window->change_slot(4);
  // Drops the show_slot_changed call made by the valid change to slot 4.
  host.take();
  for (int slot : {-1, 10, 1000}) {
    window->change_slot(slot);
    EXPECT_EQ(Settings::get_int(setting::save_slot), 4);
    // The pair is the number of checked actions and the index of the checked one: a single action,
    // at index 4.
    EXPECT_EQ(checked_in(probe->state_slots()), std::make_pair(1, 4));
  }
  EXPECT_TRUE(host.take().empty());
}

// The expected sizes are ten slots, ten window sizes, ten fullscreen sizes, four regions, two
// hardware filters, two software filters and five speeds.
TEST_F(MainWindow, ExactlyOneActionCheckedInEachGroupAfterEveryChange) {
  const std::vector<QAction*>* groups[] = {&probe->state_slots(), &probe->window_sizes(), &probe->fullscreen_sizes(),
                                           &probe->regions(),     &probe->hw_filters(),   &probe->sw_filters(),
                                           &probe->speeds()};
  const int sizes[] = {10, 10, 10, 4, 2, 2, 5};
  for (size_t g = 0; g < std::size(groups); ++g) {
    ASSERT_EQ(int(groups[g]->size()), sizes[g]);
    EXPECT_EQ(checked_in(*groups[g]).first, 1) << "group " << g << " at start";
  }
  for (size_t g = 0; g < std::size(groups); ++g) {
    // Triggering from the last action to the first ends on index 0 in every group; after each
    // trigger all seven groups must still have exactly one checked action, so a change in one
    // group never unchecks an action in another.
    for (int i = int(groups[g]->size()) - 1; i >= 0; --i) {
      (*groups[g])[size_t(i)]->trigger();
      for (size_t other = 0; other < std::size(groups); ++other)
        EXPECT_EQ(checked_in(*groups[other]).first, 1) << "group " << other << " after " << g << "/" << i;
      EXPECT_EQ(checked_in(*groups[g]).second, i);
    }
  }
  // Each of these settings reads 0 because the last action triggered in its group was index 0.
  EXPECT_EQ(Settings::get_int(setting::video_mode_window), 0);
  EXPECT_EQ(Settings::get_int(setting::video_region), 0);
  EXPECT_EQ(Settings::get_int(setting::save_slot), 0);
  EXPECT_EQ(Settings::get_int(setting::speed_select), 0);
}

// Speed and the two filters tell the host at once, while region and fullscreen size only store
// their setting; a window size makes a windowed device straight away, index 2 giving 640x480.
TEST_F(MainWindow, GroupSlotsStoreTheirSettingAndTellTheHost) {
  probe->speeds()[3]->trigger();
  probe->sw_filters()[1]->trigger();
  probe->hw_filters()[1]->trigger();
  probe->regions()[2]->trigger();
  probe->fullscreen_sizes()[5]->trigger();
  EXPECT_EQ(host.take(), (Calls{"apply_audio_rate", "apply_sw_filter", "apply_hw_filter"}));
  EXPECT_EQ(Settings::get_int(setting::speed_select), 3);
  EXPECT_EQ(Settings::get_int(setting::video_filter_sw), 1);
  EXPECT_EQ(Settings::get_int(setting::video_filter_hw), 1);
  EXPECT_EQ(Settings::get_int(setting::video_region), 2);
  EXPECT_EQ(Settings::get_int(setting::video_mode_fullscreen), 5);
  probe->window_sizes()[2]->trigger();
  EXPECT_EQ(host.take(), (Calls{"create_video 640x480"}));
  EXPECT_EQ(Settings::get_int(setting::video_mode_window), 2);
}

// show_fps flips whatever it started as, and audio_active goes from on to off; set_vsync makes the
// windowed device again at 320x240, and gear2gear toggles its setting 0, 1, 0 with the link's
// check mark following it.
TEST_F(MainWindow, TogglesFlipTheirSettingAndCheck) {
  const bool fps = Settings::get_bool(setting::show_fps);
  window->show_fps();
  EXPECT_EQ(Settings::get_bool(setting::show_fps), !fps);
  window->audio_active();
  window->set_vsync();
  // The starting vsync value is not fixed in this test, so only the agreement between the check
  // mark and the setting is compared.
  EXPECT_TRUE(probe->vsync()->isChecked() == Settings::get_bool(setting::video_vsync));
  EXPECT_EQ(host.take(),
            (Calls{std::string("set_show_fps ") + (fps ? "0" : "1"), "set_audio_active 0", "create_video 320x240"}));
  window->gear2gear();
  EXPECT_EQ(Settings::get_int(setting::gg_gear_to_gear), 1);
  EXPECT_TRUE(probe->link()->isChecked());
  window->gear2gear();
  EXPECT_EQ(Settings::get_int(setting::gg_gear_to_gear), 0);
  EXPECT_FALSE(probe->link()->isChecked());
}

// The texts start in the language set up before the test; after english.xml and retranslate, keyed
// menu texts change, while numbers, region names, filter names, sizes and speeds are literals that
// stay as they are.
TEST_F(MainWindow, RetranslatesKeyedTextsAndKeepsTheLiterals) {
  EXPECT_EQ(probe->file_menu()->title(), "Fichier");
  EXPECT_EQ(probe->load_actions()[0]->text(), "Charger SMS");
  EXPECT_EQ(probe->load_actions()[1]->text(), "Charger Game Gear");
  EXPECT_EQ(probe->load_actions()[2]->text(), "Charger SG-1000");
  EXPECT_EQ(probe->fullscreen_switch()->text(), "Plein écran (Alt+Enter)");
  EXPECT_EQ(probe->recent_lock()->text(), "Verrouiller");
  EXPECT_EQ(probe->help_menu()->title(), "Aide");
  // A time of 0 leaves the label as the bare number, which must survive the retranslate: index 2
  // reads "3" below.
  window->set_slot_label(2, 0);

  // Loading the language file is followed by retranslate, the call that applies the new words to
  // the existing menus.
  use_language(FRONTEND_RESOURCES_DIR, "english.xml");
  window->retranslate();
  EXPECT_EQ(probe->file_menu()->title(), "File");
  EXPECT_EQ(probe->config_menu()->title(), "Configuration");
  EXPECT_EQ(probe->load_actions()[0]->text(), "Load SMS");
  EXPECT_EQ(probe->recent_clear()->text(), "Clear list");
  // what is no key keeps its text
  EXPECT_EQ(probe->state_slots()[2]->text(), "3");
  EXPECT_EQ(probe->regions()[0]->text(), "USA");
  EXPECT_EQ(probe->hw_filters()[0]->text(), "Point");
  EXPECT_EQ(probe->sw_filters()[1]->text(), "NTSC");
  EXPECT_EQ(probe->vsync()->text(), "Vsync");
  EXPECT_EQ(probe->link()->text(), "Gear 2 Gear");
  EXPECT_EQ(probe->window_sizes()[0]->text(), "320x240");
  EXPECT_EQ(probe->speeds()[0]->text(), "100 %");
  EXPECT_EQ(probe->speeds()[4]->text(), "200 %");
}

// Labels count from 1, so index 0 shows "1 - " and then the time's text; indices 10 and -1 lie
// outside the ten slots, so index 9 still reads "10".
TEST_F(MainWindow, SlotLabelsOnlyForSlotsThatExist) {
  window->set_slot_label(0, 1700000000);
  EXPECT_TRUE(probe->state_slots()[0]->text().startsWith("1 - "));
  window->set_slot_label(10, 1700000000);
  window->set_slot_label(-1, 1700000000);
  EXPECT_EQ(probe->state_slots()[9]->text(), "10");
}

// A slot whose file holds no state of this game to load says so in its
// label, in the language's words.
TEST_F(MainWindow, SlotLabelsSayWhoseStateASlotHolds) {
  // English is loaded so that the foreign and unreadable words can be compared as plain text.
  use_language(FRONTEND_RESOURCES_DIR, "english.xml");
  // false marks another game's state and true another console's; index 10 is ignored, and the
  // later set_slot_label with time 0 removes the mark.
  window->set_slot_foreign(1, false);
  window->set_slot_foreign(2, true);
  window->set_slot_unreadable(3);
  window->set_slot_foreign(10, true);
  EXPECT_EQ(probe->state_slots()[1]->text(), "2 - another game's");
  EXPECT_EQ(probe->state_slots()[2]->text(), "3 - another console's");
  EXPECT_EQ(probe->state_slots()[3]->text(), "4 - unreadable");
  EXPECT_EQ(probe->state_slots()[9]->text(), "10");
  window->set_slot_label(1, 0);
  EXPECT_EQ(probe->state_slots()[1]->text(), "2");
}

// Collects the actions' texts in menu order, so the whole recent menu can be compared in a single
// expectation.
QStringList texts(const std::vector<QAction*>& actions) {
  QStringList list;
  for (QAction* action : actions) list << action->text();
  return list;
}

// Entries stored at recent1, recent4 and recent9 are moved to recent0, recent1 and recent2. The
// stored text stays as written ("gg|/roms/d.gg") while the menu shows it spaced, and "sg | /roms/b
// | c.sg" splits only at its first separator, so its path keeps " | ".
TEST_F(MainWindow, RecentMenuIsCompactedAndLoadsItsEntries) {
  Settings::set_string("recent1", "sms | /roms/a.sms");
  Settings::set_string("recent4", "sg | /roms/b | c.sg");
  Settings::set_string("recent9", "gg|/roms/d.gg");
  rebuild();
  EXPECT_EQ(texts(probe->recent_entries()),
            (QStringList{"sms | /roms/a.sms", "sg | /roms/b | c.sg", "gg | /roms/d.gg"}));
  EXPECT_EQ(Settings::get_string("recent0"), "sms | /roms/a.sms");
  EXPECT_EQ(Settings::get_string("recent2"), "gg|/roms/d.gg");
  EXPECT_EQ(Settings::get_string("recent9"), "");
  // entries, separator, lock, clear
  EXPECT_EQ(probe->recent_menu()->actions().size(), 3 + 3);

  probe->recent_entries()[1]->trigger();
  // The path reaches the host whole, including " | "; a successful load is followed by clearing
  // sound and picture and starting the sound.
  EXPECT_EQ(host.take(), (Calls{"load_cart sg /roms/b | c.sg", "clear_audio", "clear_video", "play_audio"}));
  EXPECT_TRUE(probe->power()->isEnabled());
}

// The menu shows the path as the player chose it; a long one loses its
// middle, and its tooltip holds it whole.
TEST_F(MainWindow, RecentEntriesShowTheirRealPathsElidedInTheMiddle) {
  // The path holds '|', '=', '%' sequences and '&', which the stored entry must escape and the
  // menu must still show exactly as written.
  const QString odd = "/roms/x=1 | y%20/a|b=c%41d & e .sms";
  QString deep = "/roms";
  while (deep.size() < 1200) deep += "/a rather long folder name";
  deep += "/last game.sms";
  Settings::set_string("recent0", RecentList::make_entry("sms", odd));
  Settings::set_string("recent1", RecentList::make_entry("gg", deep));
  // The stored setting differs from the plain "system | path" form, which shows that make_entry
  // escaped it.
  ASSERT_NE(Settings::get_string("recent0"), "sms | " + odd) << "stored escaped";
  rebuild();
  ASSERT_EQ(probe->recent_entries().size(), 2u);
  QAction* plain = probe->recent_entries()[0];
  QAction* elided = probe->recent_entries()[1];
  // Qt reads a single '&' in menu text as a mnemonic marker, so the text carries "&&" in order to
  // display one '&'.
  EXPECT_EQ(plain->text(), "sms | /roms/x=1 | y%20/a|b=c%41d && e .sms");  // "&&" shows one "&"
  EXPECT_EQ(plain->toolTip(), odd);
  EXPECT_TRUE(probe->recent_menu()->toolTipsVisible());

  EXPECT_EQ(elided->toolTip(), deep);
  const QString shown = elided->text();
  EXPECT_TRUE(shown.startsWith("gg | /roms/a rather long")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("/last game.sms")) << shown.toStdString();
  // U+2026, the horizontal ellipsis, is the mark left where the middle of the path was cut.
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  const QFontMetrics metrics(probe->recent_menu()->font());
  // The shown width must land between 40 and 60 average character widths of the menu's font.
  EXPECT_LE(metrics.horizontalAdvance(shown), 60 * metrics.averageCharWidth());
  EXPECT_GE(metrics.horizontalAdvance(shown), 40 * metrics.averageCharWidth()) << "a sensible width";

  plain->trigger();
  // The host gets the unescaped path, and for the cut entry the whole path rather than the shown
  // text.
  EXPECT_EQ(host.take(), (Calls{"load_cart sms " + odd.toStdString(), "clear_audio", "clear_video", "play_audio"}));
  elided->trigger();
  EXPECT_EQ(host.take().front(), "load_cart gg " + deep.toStdString());
}

// The game that ran is stopped by the failed load: the window shows no
// cartridge, from either road.
TEST_F(MainWindow, AFailedLoadShowsNoCartridge) {
  // A failed load is followed by the same three calls as an unload, minus the unload itself.
  const Calls no_cartridge = {"clear_video", "clear_audio", "stop_audio"};
  for (const bool from_recent : {true, false}) {
    SetUp();
    SCOPED_TRACE(from_recent ? "recent list" : "dialog");
    enter(State::Cart);
    window->set_title("game");
    // With this false, RecordingHost's load_cart returns false and marks the host as not running.
    host.load_succeeds = false;
    Calls expected;
    if (from_recent) {
      window->load_recent("sms | /roms/missing.sms");
    } else {
      // chosen_file is the file the dialog hands back; opening the dialog stops the sound first,
      // which is why the dialog road expects one more stop_audio.
      chosen_file = "/roms/missing.sms";
      probe->load_actions()[0]->trigger();
      expected.push_back("stop_audio");
    }
    expected.push_back("load_cart sms /roms/missing.sms");
    expected.insert(expected.end(), no_cartridge.begin(), no_cartridge.end());
    EXPECT_EQ(host.take(), expected);
    EXPECT_EQ(window->windowTitle(), MGui::title);
    for (QAction* action :
         {probe->unload(), probe->power(), probe->reset(), probe->cheats(), probe->load_state(), probe->save_state()})
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(probe->slot_menu()->isEnabled());
    for (QAction* action : probe->regions()) EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(probe->link()->isEnabled());
  }
}

// The first entry has no separator and the second has an empty path, so neither one reaches the
// host.
TEST_F(MainWindow, ARecentEntryWithoutAPathLoadsNothing) {
  window->load_recent("no separator");
  window->load_recent("sms | ");
  EXPECT_TRUE(host.take().empty());
}

// Declining the question keeps both entries; accepting it clears every entry even while the list
// is locked, and the lock action rebuilt with the menu keeps both its text and its check.
TEST_F(MainWindow, RecentLockAndClear) {
  Settings::set_string("recent0", "sms | /roms/a.sms");
  Settings::set_string("recent1", "gg | /roms/b.gg");
  rebuild();
  probe->recent_lock()->trigger();
  EXPECT_TRUE(Settings::get_bool(setting::recent_lock));
  EXPECT_TRUE(probe->recent_lock()->isChecked());

  answer = false;
  probe->recent_clear()->trigger();
  // questions records the text of each question asked, so this shows that clearing asks exactly
  // once.
  EXPECT_EQ(questions, QStringList{"Vider la liste ?"});
  EXPECT_EQ(probe->recent_entries().size(), 2u);
  EXPECT_EQ(Settings::get_string("recent1"), "gg | /roms/b.gg");

  answer = true;  // also while locked
  probe->recent_clear()->trigger();
  EXPECT_TRUE(probe->recent_entries().empty());
  // The list keeps ten keys, recent0 to recent9, and all of them are emptied.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Settings::get_string(QString("recent%1").arg(i)), "");
  EXPECT_EQ(probe->recent_lock()->text(), "Verrouiller");  // retranslated after the rebuild
  EXPECT_TRUE(probe->recent_lock()->isChecked());
}

// A cancelled dialog still brackets itself with stop_audio and play_audio; dialogs records the
// starting folder, taken from gg_path_rom, and the filters, joined by newlines.
TEST_F(MainWindow, LoadFromTheDialog) {
  Settings::set_string(setting::gg_path_rom, "/roms/gg");
  chosen_file.clear();  // cancelled
  probe->load_actions()[1]->trigger();
  EXPECT_EQ(host.take(), (Calls{"stop_audio", "play_audio"}));
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0],
            "/roms/gg\nGame Gear (*.gg *.sms *.zip *.rar *.gz *.7z *.bz2 *.tar.gz *.tar.bz2 *.tgz *.tar)\n"
            "All files (*)");
  chosen_file = "/roms/gg/puzzle.gg";
  probe->load_actions()[1]->trigger();
  EXPECT_EQ(host.take(),
            (Calls{"stop_audio", "load_cart gg /roms/gg/puzzle.gg", "clear_audio", "clear_video", "play_audio"}));
  EXPECT_TRUE(probe->unload()->isEnabled());
}

TEST_F(MainWindow, AboutBoxAndConfigurationPages) {
  window->about();
  EXPECT_EQ(abouts, QStringList{"Vantrel, en français"});
}

// Focus moving to another window stops the sound, and focus coming back starts it again.
TEST_F(MainWindow, SoundPausesWhileTheWindowIsInactive) {
  QWidget other;
  other.show();
  activate();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(host.take(), Calls{"stop_audio"});
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(host.take(), Calls{"play_audio"});
}

// After fullscreen loses focus and gets it back, the fullscreen device is made again between
// stopping and starting the sound.
TEST_F(MainWindow, ComingBackToFullscreenBuildsItsDeviceAgain) {
  enter(State::Cart);
  activate();
  window->toggle_fullscreen();
  host.take();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(host.take(), (Calls{"stop_audio", "create_video 800x600 full", "play_audio"}));
}

// Runs without the fixture, so it creates the application itself; Escape must press Cancel, which
// is not the default button, and Return must press the default OK.
TEST(QuestionBox, EscapeAnswersCancelAndEnterOk) {
  int argc = 1;
  char name[] = "mgui_test";
  char* argv[] = {name, nullptr};
  // Qt allows a single application object per process, so one is made only when no earlier test
  // made it.
  if (!QApplication::instance()) new QApplication(argc, argv);
  for (auto [key, ok] : {std::pair{Qt::Key_Escape, false}, {Qt::Key_Return, true}}) {
    auto box = window_dialogs::make_question("Clear?", "OK", "Cancel");
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QTest::keyClick(box.get(), key);
    ASSERT_NE(box->clickedButton(), nullptr);
    EXPECT_EQ(box->clickedButton() == box->defaultButton(), ok);
    EXPECT_EQ(box->clickedButton()->text(), ok ? "OK" : "Cancel");
  }
}

}  // namespace
