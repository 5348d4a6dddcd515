// StateFiles: the ten save-state slot files of a cartridge,
// <folder>/<base name>.sa0 to .sa9, each holding the core's state image
// unchanged. The folder is read from the settings at every call, so a changed
// folder applies to the next save or load.
#pragma once

#include <cstdint>

#include <QString>

#include "frontend/files/rom_file.h"

class StateFiles : public RomFile {
 public:
  static constexpr int slot_count = 10;

  // The one store, made on first use.
  static StateFiles& instance();

  // The state folder of a system key ("sms", "gg", "sg"), without a closing
  // "/": its setting, or base_path + "savestate" when that is empty or the
  // key has none.
  static QString folder(const QString& system_key);
  static QString slot_path(const QString& base_name, const QString& system_key, int slot);

  // Writes the image atomically, creating the folder, never more open than
  // `widest_mode`. False when the file could not be written whole.
  bool save(const QString& base_name, const QString& system_key, int slot, const std::uint8_t* image,
            std::uint32_t size, unsigned widest_mode = 07777);
  // The slot's image (size() bytes, owned by the store until the next save or
  // load), or null when the slot has no readable file of 1 to max_file_size bytes.
  const std::uint8_t* load(const QString& base_name, const QString& system_key, int slot);

  // The slot to make current after a scan: the lowest one holding the newest
  // time stamp, or -1 when no slot has one.
  static int newest_slot(const std::int64_t (&time_stamps)[slot_count]);

 private:
  StateFiles() = default;
};
