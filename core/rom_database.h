// What the emulator knows about particular cartridges, keyed by the MD5
// digest of the whole image (the name of a file plays no part).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

struct DigestEntry {
  std::string_view digest;  // 32 hexadecimal digits, either case
  int value;                // region, size, mapper kind or fill byte; 0 where the list has none
};

class RomDatabase {
 public:
  enum List : int {
    BiosImage,   // value: the BIOS's Region
    BatteryRam,  // value: size in bytes
    GameGearAsSms,
    ExtraRam,  // value: size in bytes
    Glasses3d,
    Pal,
    WorkRamFill,  // value: fill byte
    Mapper,       // value: MapperKind
    ListCount
  };

  RomDatabase();

  // The value of the first entry of `list` whose digest matches, compared
  // without regard to case.
  std::optional<int> find(List list, std::string_view digest) const;
  bool contains(List list, std::string_view digest) const { return find(list, digest).has_value(); }
  const std::vector<DigestEntry>& entries(List list) const { return lists_[list]; }

  // Test seam: no image can be made whose digest is listed, so tests append
  // entries for their own fixtures behind the built-in ones.
  void append(List list, DigestEntry entry) { lists_[list].push_back(entry); }

 private:
  std::vector<DigestEntry> lists_[ListCount];
};
