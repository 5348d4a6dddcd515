// Arbitrary bytes as a cheat file, read into the list and handed to the
// console machine's cheat table.
#include "core_cheat_host.h"
#include "frontend/cheats/cheat_list.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CoreCheatHost host;
  CheatList& list = CheatList::instance();
  list.set_host(&host);
  QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QBuffer file(&bytes);
  file.open(QIODevice::ReadOnly);
  list.read_from(file);
  if (list.count() > CheatList::kMaxEntries) __builtin_trap();
  // Every loaded code must be one the core takes.
  for (int i = 0; i < list.count() && i < CheatList::kMaxActive; ++i)
    if (!list.toggle(i)) __builtin_trap();
  return 0;
}
