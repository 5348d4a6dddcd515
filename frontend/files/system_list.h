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
