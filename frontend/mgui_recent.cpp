// The recent-cartridges submenu: its entries, lock and clear.
#include <QAction>
#include <QMenu>

#include "frontend/main_window_host.h"
#include "frontend/mgui.h"
#include "frontend/recent_list.h"
#include "frontend/settings.h"
#include "frontend/system_list.h"
#include "frontend/window_dialogs.h"

void MGui::build_recent_menu() {
  RecentList recent;  // compacts the settings as it reads them
  const QStringList entries = recent.entries();
  recent_menu_->clear();  // deletes the old actions and their connections
  recent_entries_.clear();
  // Entries are limited by the list's count as well as by the returned entries; empty entries get
  // no action.
  for (int i = 0; i < recent.count() && i < entries.size(); ++i) {
    if (entries[i].isEmpty()) continue;
    QAction* action = recent_menu_->addAction(entries[i]);
    set_action_icon(action, QStringLiteral(":/arrow.png"));
    // The lambda captures the entry text by value, so a click loads the entry as it was when the
    // menu was built.
    connect(action, &QAction::triggered, this, [this, entry = entries[i]] { load_recent(entry); });
    recent_entries_.push_back(action);
  }
  recent_menu_->addSeparator();
  // The lock and clear actions start with empty text, and retranslate gives them their labels, so
  // retranslate has to follow each rebuild.
  recent_lock_ = recent_menu_->addAction(QString());
  set_checked(recent_lock_, Settings::get_bool(QStringLiteral("recent_lock")));
  connect(recent_lock_, &QAction::triggered, this, &MGui::recent_lock);
  recent_clear_ = recent_menu_->addAction(QString());
  set_action_icon(recent_clear_, QStringLiteral(":/clear.png"));
  connect(recent_clear_, &QAction::triggered, this, &MGui::recent_clear);
}

void MGui::load_recent(const QString& recent) {
  QString key, path;
  // A malformed entry, or one without a path, is ignored without any message.
  if (!RecentList::split_entry(recent, &key, &path) || path.isEmpty()) return;
  // Success runs the cartridge-started steps; failure shows the no-cartridge message.
  if (host_->load_cart(path, find_system(key)))
    cart_started();
  else
    show_no_cartridge();
}

void MGui::recent_lock() { toggle_setting("recent_lock", recent_lock_); }

void MGui::recent_clear() {
  if (!window_dialogs::ask(translate("clear_recent"), translate("ok"), translate("cancel"))) return;
  RecentList recent;
  recent.clear();
  recent.store();
  // The rebuild recreates recent_lock_ and recent_clear_ with blank text, which is why retranslate
  // follows.
  build_recent_menu();
  retranslate();
}
