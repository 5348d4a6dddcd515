// Building the main window: its menus, actions and shortcuts.
#include "frontend/main_window/mgui.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "frontend/files/system_list.h"
#include "frontend/main_window/main_window_host.h"
#include "frontend/main_window/mgui_entry.h"
#include "frontend/main_window/screen_modes.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"

// The icons live in this static library; the linker keeps them only when
// something refers to them.
static void init_menu_icons() { Q_INIT_RESOURCE(menu_icons); }

// Falls back to the program's emulation host when no host is given. It creates no widgets, so
// build() must run before any other use of the window.
MGui::MGui(CGui* config_window, MainWindowHost* host)
    : QMainWindow(nullptr),
      language_(Language::instance()),
      config_window_(config_window),
      host_(host ? host : &emulation_host()) {}

MGui::~MGui() = default;

// Order matters. The top-level menus and submenus from build_menus must exist before the later
// steps fill them. retranslate runs only once every keyed entry is in entries_, so every text gets
// set. The cartridge actions end disabled until a load succeeds.
void MGui::build() {
  // Registers the icons before the first QIcon below reads a ":/" path.
  init_menu_icons();
  setWindowTitle(title);
  // A title bar without a maximise button: the window's size is the mode's.
  own_flags_ = (windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
               ~Qt::WindowMaximizeButtonHint;
  // own_flags_ is kept because apply_geometry sets these flags back when leaving fullscreen if the
  // window's flags have changed.
  setWindowFlags(own_flags_);
  build_central_widget();
  build_menus();
  build_recent_menu();
  build_screen_menus();
  build_speed_menu();
  build_region_menu();
  build_slot_menu();
  build_filter_menus();
  retranslate();
  build_shortcuts();
  enable_cart_actions(false);
}

QString MGui::translate(const char* key) const { return language_->translate(QString::fromLatin1(key)); }

// The action starts with empty text and gets its text from retranslate. Only a non-null key
// records an entry, and only recorded actions are ever retranslated.
QAction* MGui::add_action(QMenu* menu, const char* key, const char* icon) {
  QAction* action = menu->addAction(QString());
  if (icon) set_action_icon(action, QString::fromLatin1(icon));
  if (key) entries_.push_back({action, nullptr, QString::fromLatin1(key)});
  return action;
}

// A submenu always gets an entry, so its title is set at every retranslation.
QMenu* MGui::add_submenu(QMenu* menu, const char* key, const char* icon) {
  QMenu* submenu = menu->addMenu(QString());
  if (icon) set_menu_icon(submenu, QString::fromLatin1(icon));
  entries_.push_back({nullptr, submenu, QString::fromLatin1(key)});
  return submenu;
}

void MGui::build_menus() {
  QMenuBar* bar = menuBar();
  // Top-level menus are keyed like submenus but have no icon.
  auto top_menu = [&](const char* key) {
    QMenu* menu = bar->addMenu(QString());
    entries_.push_back({nullptr, menu, QString::fromLatin1(key)});
    return menu;
  };

  file_menu_ = top_menu("file");
  // The load actions are added here, so they come first in the File menu, above Unload.
  build_load_menu();
  unload_ = add_action(file_menu_, "unload", ":/unload.png");
  connect(unload_, &QAction::triggered, this, &MGui::unload_cart);
  file_menu_->addSeparator();
  load_state_ = add_action(file_menu_, "load_state", ":/load_state.png");
  connect(load_state_, &QAction::triggered, this, &MGui::load_state);
  save_state_ = add_action(file_menu_, "save_state", ":/save_state.png");
  connect(save_state_, &QAction::triggered, this, &MGui::save_state);
  slot_menu_ = add_submenu(file_menu_, "change_slot", ":/change_slot.png");
  file_menu_->addSeparator();
  cheats_ = add_action(file_menu_, "cheat_codes", ":/cheat.png");
  connect(cheats_, &QAction::triggered, this, [this] { openCfgWindow(CGui::Cheats); });
  file_menu_->addSeparator();
  power_ = add_action(file_menu_, "power", ":/power.png");
  connect(power_, &QAction::triggered, this, &MGui::power);
  reset_ = add_action(file_menu_, "reset", ":/reset.png");
  connect(reset_, &QAction::triggered, this, &MGui::reset);
  file_menu_->addSeparator();
  recent_menu_ = add_submenu(file_menu_, "recent_roms", ":/recent.png");
  file_menu_->addSeparator();
  QAction* exit = add_action(file_menu_, "exit", ":/exit.png");
  // Closing the window runs closeEvent, which also closes the configuration window.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  video_menu_ = top_menu("video");
  window_menu_ = add_submenu(video_menu_, "window_size", ":/screen.png");
  fullscreen_menu_ = add_submenu(video_menu_, "fullscreen", ":/screen.png");
  video_menu_->addSeparator();
  region_menu_ = add_submenu(video_menu_, "region", ":/region.png");
  filter_menu_ = add_submenu(video_menu_, "video_filter", ":/filter.png");
  // Vsync and Gear 2 Gear have fixed labels that are never in entries_, so retranslation leaves
  // them as they are.
  vsync_ = video_menu_->addAction(QStringLiteral("Vsync"));
  connect(vsync_, &QAction::triggered, this, &MGui::set_vsync);
  aspect_ = add_action(video_menu_, "aspect_ratio", nullptr);
  connect(aspect_, &QAction::triggered, this, &MGui::set_aspect_correct);
  QAction* adjust_video = add_action(video_menu_, "adjust_video", ":/sun.png");
  connect(adjust_video, &QAction::triggered, this, [this] { openCfgWindow(CGui::Video); });

  config_menu_ = top_menu("config");
  QAction* input = add_action(config_menu_, "input", ":/joypad.png");
  connect(input, &QAction::triggered, this, [this] { openCfgWindow(CGui::Input); });
  QAction* paths = add_action(config_menu_, "paths", ":/folder.png");
  connect(paths, &QAction::triggered, this, [this] { openCfgWindow(CGui::Paths); });
  QAction* adjust_audio = add_action(config_menu_, "adjust_audio", ":/audio.png");
  connect(adjust_audio, &QAction::triggered, this, [this] { openCfgWindow(CGui::Audio); });
  QAction* options = add_action(config_menu_, "options", ":/options.png");
  connect(options, &QAction::triggered, this, [this] { openCfgWindow(CGui::Options); });
  speed_menu_ = add_submenu(config_menu_, "set_speed", ":/speed.png");
  show_fps_ = add_action(config_menu_, "show_fps", nullptr);
  connect(show_fps_, &QAction::triggered, this, &MGui::show_fps);
  audio_active_ = add_action(config_menu_, "audio_active", nullptr);
  connect(audio_active_, &QAction::triggered, this, &MGui::audio_active);
  link_ = config_menu_->addAction(QStringLiteral("Gear 2 Gear"));
  connect(link_, &QAction::triggered, this, &MGui::gear2gear);

  help_menu_ = top_menu("help");
  QAction* about = add_action(help_menu_, "about", ":/about.png");
  connect(about, &QAction::triggered, this, &MGui::about);
}

void MGui::build_load_menu() {
  // There is one action per system, in system_list order. A disabled system's action is hidden but
  // still stored, so load_actions_ stays aligned with the list. The lambda keeps its own copy of
  // the key.
  for (const SystemInfo& system : system_list()) {
    QAction* action = file_menu_->addAction(QString());
    set_action_icon(action, QStringLiteral(":/load.png"));
    action->setVisible(system.enabled);
    connect(action, &QAction::triggered, this, [this, key = system.key] { load(key); });
    load_actions_.push_back(action);
  }
}

// Each action's index is the group's size when it is added, so indices follow the label order. For
// example, the region labels map USA, JAPAN, EUROPE and AUTO to set_region(0), (1), (2) and (3).
template <typename Pick>
void MGui::add_group(QMenu* menu, std::vector<QAction*>& group, const QStringList& labels, Pick pick) {
  for (const QString& label : labels) {
    QAction* action = menu->addAction(label);
    connect(action, &QAction::triggered, this, [this, pick, index = int(group.size())] { (this->*pick)(index); });
    group.push_back(action);
  }
}

void MGui::build_screen_menus() {
  // modes_ exists only from here on, which is why is_fullscreen checks it for null. Each group
  // index goes on to modes_->select.
  modes_ = std::make_unique<ScreenModes>();
  add_group(window_menu_, window_sizes_, modes_->window_texts(), &MGui::set_change_win_res);
  add_group(fullscreen_menu_, fullscreen_sizes_, modes_->fullscreen_texts(), &MGui::set_change_full_res);
  // The switch is not in fullscreen_sizes_, so check_group never checks or unchecks it.
  fullscreen_menu_->addSeparator();
  fullscreen_switch_ = fullscreen_menu_->addAction(QString());
  set_action_icon(fullscreen_switch_, QStringLiteral(":/screen.png"));
  connect(fullscreen_switch_, &QAction::triggered, this, &MGui::toggle_fullscreen);
}

// The labels are the speeds at start; a changed speed shows at the next one.
void MGui::build_speed_menu() {
  // The labels come from the settings speed_0 to speed_4. For example, a speed_2 of 150 shows as
  // "150 %" and picks set_speed(2).
  QStringList labels;
  for (int n = 0; n < 5; ++n)
    labels << QString::number(Settings::get_int(QStringLiteral("speed_%1").arg(n))) + QStringLiteral(" %");
  add_group(speed_menu_, speeds_, labels, &MGui::set_speed);
}

void MGui::build_region_menu() {
  // Region names are fixed and not translated.
  add_group(region_menu_, regions_, {"USA", "JAPAN", "EUROPE", "AUTO"}, &MGui::set_region);
}

void MGui::build_slot_menu() {
  QStringList labels;
  // Labels run from 1 to 10, while change_slot receives the 0-based index 0 to 9.
  for (int slot = 0; slot < slot_count; ++slot) labels << QString::number(slot + 1);
  add_group(slot_menu_, slots_, labels, &MGui::change_slot);
}

void MGui::build_filter_menus() {
  // Both filter groups share one menu but keep separate vectors, so each counts from 0: Point 0,
  // Linear 1, Normal 0, NTSC 1.
  add_group(filter_menu_, hw_filters_, {"Point", "Linear"}, &MGui::set_hw_filter);
  filter_menu_->addSeparator();
  add_group(filter_menu_, sw_filters_, {"Normal", "NTSC"}, &MGui::set_sw_filter);
}

// Straight to the slots, so they work whether or not the menu entry is enabled.
void MGui::build_shortcuts() {
  // Escape reaches toggle_fullscreen, which first releases a captured mouse and switches nothing
  // in that case. F6 and F7 wrap around through the modulo in change_slot_up and change_slot_down.
  const std::pair<const char*, void (MGui::*)()> shortcuts[] = {
      {"Alt+Return", &MGui::toggle_fullscreen},
      {"Alt+Enter", &MGui::toggle_fullscreen},  // the keypad's Enter, which the menu's "Alt+Enter" names too
      {"Escape", &MGui::toggle_fullscreen},
      {"F5", &MGui::save_state},
      {"F6", &MGui::change_slot_up},
      {"F7", &MGui::change_slot_down},
      {"F8", &MGui::load_state},
  };
  // Each QShortcut is parented to the window, which owns it. Its activated signal calls the member
  // slot directly.
  for (const auto& [keys, slot] : shortcuts)
    connect(new QShortcut(QKeySequence(QString::fromLatin1(keys)), this), &QShortcut::activated, this, slot);
}

// The path names a Qt resource, which is only available once init_menu_icons has run.
void MGui::set_action_icon(QAction* action, const QString& path) { action->setIcon(QIcon(path)); }

void MGui::set_menu_icon(QMenu* menu, const QString& path) { menu->setIcon(QIcon(path)); }
