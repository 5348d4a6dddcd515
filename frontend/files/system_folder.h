// Where a system keeps one kind of its files (battery saves, save states,
// cheat lists). By default each system has a folder of its own inside the
// data folder's folder of the kind ("sram/gg"): collections name one
// title's versions for two consoles alike, and their saves must never meet.
#pragma once

#include <QString>

// The default folder of `kind` ("sram", "savestate", "cheat") for
// `system_key`, under the data folder: "<kind>/<key>", or "<kind>" for a key
// that is no system's. No closing '/'.
QString default_system_folder(const QString& system_key, const QString& kind);

// The setting "<key>_path_<kind>" when `system_key` is one of the systems'
// and the setting holds a path; else base_path + the default folder. No
// closing '/'. Read at every call, so a changed setting applies to the next
// file.
QString system_folder(const QString& system_key, const QString& kind);
// The file `file_name` in system_folder.
QString system_file(const QString& system_key, const QString& kind, const QString& file_name);

// Where the file `file_name` lay when every system's default folder was the
// data folder's `kind` folder itself: a save found only there is read from
// there and written to its own place from then on, and that old file is
// never written nor removed. Empty when the setting names a folder (the
// player's folder is kept as it is) or the key is no system's.
QString former_shared_file(const QString& system_key, const QString& kind, const QString& file_name);
