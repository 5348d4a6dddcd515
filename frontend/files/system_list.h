// The three consoles the front end loads cartridges for: their system codes,
// the keys that prefix their settings and name them in the recent list, and
// what the menus and file dialogs show of them.
#pragma once

#include <QString>
#include <vector>

struct SystemInfo {
  int id = 0;  // the SystemType code
  QString key;
  QString name;
  bool enabled = false;  // whether the main window offers a load entry
  // The start of the file-dialog filter; the main window adds the archive
  // patterns and the closing parenthesis.
  QString filter;
};

// Makes the list exactly the three systems, Master System first.
void init_system_list();
std::vector<SystemInfo> system_list();
// The row whose key equals `key` exactly (case counts); the Master System's
// when none does, so an unknown key from a file loads as a Master System.
SystemInfo find_system(const QString& key);

// Whether `key` is one of the three systems' keys, before the list is filled
// as after: only such a key may prefix a per-system setting name.
bool is_system_key(const QString& key);
// The BIOS files a system takes: the Master System one for each region group,
// the Game Gear a Japanese one, the SG-1000 none.
bool has_jp_bios(int system_id);
bool has_us_bios(int system_id);
