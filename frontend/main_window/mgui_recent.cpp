// The recent-cartridges submenu: its entries, lock and clear.
#include <QAction>
#include <QFontMetrics>
#include <QMenu>

#include "frontend/files/recent_list.h"
#include "frontend/files/system_list.h"
#include "frontend/main_window/main_window_host.h"
#include "frontend/main_window/mgui.h"
#include "frontend/settings/settings.h"
#include "frontend/support/window_dialogs.h"

namespace {

// Entries longer than this many average characters lose their middle: the
// start and the file name stay readable, and the submenu never grows as wide
// as the screen.
constexpr int shown_characters = 60;

// A "&" is the menu's mark of a shortcut letter: doubled, it is shown.
QString menu_text(const QString& text, const QFontMetrics& metrics) {
  const QString elided = metrics.elidedText(text, Qt::ElideMiddle, metrics.averageCharWidth() * shown_characters);
  return QString(elided).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void MGui::build_recent_menu() {
  RecentList recent;  // compacts the settings as it reads them
  const QStringList entries = recent.entries();
  recent_menu_->clear();                   // deletes the old actions and their connections
  recent_menu_->setToolTipsVisible(true);  // an elided entry's whole path
  recent_entries_.clear();
  for (int i = 0; i < recent.count() && i < entries.size(); ++i) {
    if (entries[i].isEmpty()) continue;
    // The path as the player chose it: the escaping of "%", "|" and "=" is
    // "config.ini"'s business alone.
    QString key, path = entries[i];
    const QString shown = RecentList::split_entry(entries[i], &key, &path) ? key + QStringLiteral(" | ") + path : path;
    QAction* action = recent_menu_->addAction(menu_text(shown, QFontMetrics(recent_menu_->font())));
    action->setToolTip(path);
    set_action_icon(action, QStringLiteral(":/arrow.png"));
    connect(action, &QAction::triggered, this, [this, entry = entries[i]] { load_recent(entry); });
    recent_entries_.push_back(action);
  }
  recent_menu_->addSeparator();
  recent_lock_ = recent_menu_->addAction(QString());
  set_checked(recent_lock_, Settings::get_bool(setting::recent_lock));
  connect(recent_lock_, &QAction::triggered, this, &MGui::recent_lock);
  recent_clear_ = recent_menu_->addAction(QString());
  set_action_icon(recent_clear_, QStringLiteral(":/clear.png"));
  connect(recent_clear_, &QAction::triggered, this, &MGui::recent_clear);
}

void MGui::load_recent(const QString& recent) {
  QString key, path;
  if (!RecentList::split_entry(recent, &key, &path) || path.isEmpty()) return;
  if (host_->load_cart(path, find_system(key)))
    cart_started();
  else
    show_no_cartridge();
}

void MGui::recent_lock() { toggle_setting(setting::recent_lock, recent_lock_); }

void MGui::recent_clear() {
  if (!window_dialogs::ask(translate("clear_recent"), translate("ok"), translate("cancel"))) return;
  RecentList recent;
  recent.clear();
  recent.store();
  build_recent_menu();
  retranslate();
}
