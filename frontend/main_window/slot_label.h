// The text of a save-state slot's menu entry: its number from 1, and the
// local date and time of the slot's file when there is one.
#pragma once

#include <QString>
#include <cstdint>

// A stamp of 0 is an empty slot; only its low 32 bits count (seconds since
// 1970-01-01 UTC, as a state file records them).
QString slot_label(int slot, std::int64_t stamp);
// A slot whose file is there but holds no state of this game to load (it
// could not be read, or another game made it): its number and `word`.
QString worded_slot_label(int slot, const QString& word);
