// Where a system keeps one kind of its files (battery saves, save states,
// cheat lists).
#pragma once

#include <QString>

// The setting "<key>_path_<kind>" when `system_key` is one of the systems'
// and the setting holds a path; else the data folder's own folder `kind`
// ("sram", "savestate", "cheat"). No closing '/'. Read at every call, so a
// changed setting applies to the next file.
QString system_folder(const QString& system_key, const QString& kind);
