// An emulation host over recording drivers that starts real cartridges: the
// assembled battery-RAM game, a marker BIOS and the test programs, written
// into a scratch base folder that is the program's base_path.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontend/support/save_lock.h"
#include "tests/frontend/emulation/host_fixture.h"
#include "tests/support/other_holder.h"

// The battery-RAM game: counts its starts in the first RAM byte and writes
// "SAVE" after it, or, when `erase`, zeroes its RAM.
std::vector<std::uint8_t> sram_game(bool erase = false);
std::vector<std::uint8_t> marker_bios();
std::vector<std::uint8_t> test_rom(const char* relative);

constexpr std::uint8_t game_ran = 0xA5;  // left in work RAM 0xC001 by the game
constexpr std::uint8_t bios_ran = 0xB1;  // left in work RAM 0xC000 by the BIOS
constexpr std::uint32_t default_sram_size = 8 * 1024;

class CartTest : public HostTest {
 protected:
  CartTest();
  ~CartTest() override;

  // Writes the image under the base folder and returns its path.
  QString put(const QString& relative, const std::vector<std::uint8_t>& image) const;
  QString in_base(const QString& relative) const { return base.path() + relative; }
  bool start(const QString& path, const char* system_key);
  void frames(int count);

  static std::uint8_t* cart_ram();
  static std::uint8_t* work_ram();
  // Every box shown so far, as "title: text".
  std::vector<QString> box_texts() const;
};

// The bytes of a file, empty when it cannot be read.
std::vector<std::uint8_t> file_bytes(const QString& path);
bool file_exists(const QString& path);

// Another copy of the program, playing the game whose battery save is `save`
// from the same save folder.
class OtherSaveCopy : public OtherHolder {
 public:
  explicit OtherSaveCopy(const QString& save)
      : OtherHolder([save] { return (new SaveLock)->take(save).hold == SaveLock::Hold::Held; }) {}
};

// Boxes as the program shows them: while one is open its own event loop
// runs turns of the main loop, so `turn` runs `turns` times inside each
// box, up to three boxes deep. Every box's text is kept.
class BoxesThatRunTheLoop {
 public:
  BoxesThatRunTheLoop(int turns, std::function<void()> turn);
  ~BoxesThatRunTheLoop();
  BoxesThatRunTheLoop(const BoxesThatRunTheLoop&) = delete;
  BoxesThatRunTheLoop& operator=(const BoxesThatRunTheLoop&) = delete;

  std::vector<QString> told;

 private:
  int open_ = 0;
};
