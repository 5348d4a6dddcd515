/*
 * Builds the cartridge images the emulation tests start and the fixture that starts them inside a
 * scratch base folder. The image helpers return plain bytes: a generated battery-RAM game or BIOS,
 * or a program read from the test ROM folder. CartTest's constructor points base_path at that
 * folder and fills the system list before the host is initialised, so put() followed by start()
 * loads a file from the folder under a system looked up by key. BoxesThatRunTheLoop swaps in a
 * message-box sink that records each text and re-enters the caller's loop callback.
 */
#include "tests/frontend/emulation/cart_fixture.h"

#include <QDir>
#include <QFileInfo>

#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/files/system_list.h"
#include "frontend/support/base_path.h"
#include "frontend/support/msg_box.h"
#include "tests/support/harness.h"

std::vector<std::uint8_t> sram_game(bool erase) {
  std::vector<std::uint8_t> image = harness::fixture("sram_game", 32 * 1024);
  // Byte 0x80 of the game image is 1 for the erasing variant and 0 otherwise.
  image[0x80] = erase ? 1 : 0;
  return image;
}

std::vector<std::uint8_t> marker_bios() { return harness::fixture("marker_bios", 8 * 1024); }

std::vector<std::uint8_t> test_rom(const char* relative) {
  return harness::read_file(std::string(VANTREL_TESTROMS) + "/" + relative);
}

CartTest::CartTest() {
  base_path = base.path();
  init_system_list();
  // The core's callbacks into this host: a core without an input callback
  // would read the console's pause button as held.
  host->init();
}

CartTest::~CartTest() {
  // Unloading comes first, while base_path still names the scratch folder, since the cart's files
  // are written when it unloads.
  host->unload();
  // The cheat list is a singleton that outlives this fixture, so it is left holding no host.
  CheatList::instance().set_host(nullptr);
  base_path.clear();
}

QString CartTest::put(const QString& relative, const std::vector<std::uint8_t>& image) const {
  return base.write(relative, QByteArray(reinterpret_cast<const char*>(image.data()), int(image.size())));
}

bool CartTest::start(const QString& path, const char* system_key) {
  return host->load_cart(path, find_system(QString::fromLatin1(system_key)));
}

void CartTest::frames(int count) {
  for (int i = 0; i < count; ++i) host->run_frame();
}

std::uint8_t* CartTest::cart_ram() { return Emulator::memory_data(MemoryKind::CartRam); }
std::uint8_t* CartTest::work_ram() { return Emulator::memory_data(MemoryKind::WorkRam); }

std::vector<QString> CartTest::box_texts() const {
  std::vector<QString> texts;
  // Boxes from the recorder are joined as title, ": ", text, so one string can be searched for a
  // path.
  for (const auto& box : boxes.boxes) texts.push_back(box.title + QStringLiteral(": ") + box.text);
  return texts;
}

std::vector<std::uint8_t> file_bytes(const QString& path) {
  const QByteArray bytes = shell_test::read_file(path);
  return {bytes.begin(), bytes.end()};
}

bool file_exists(const QString& path) { return QFileInfo::exists(path); }

BoxesThatRunTheLoop::BoxesThatRunTheLoop(int turns, std::function<void()> turn) {
  MsgBox::set_sink([this, turns, turn](MsgBox::Kind, const QString&, const QString& text) {
    told.push_back(text);
    // A turn may show another box, which calls this sink again; from the fourth level down the
    // text is still recorded but no turns run, which bounds the nesting.
    if (open_ == 3) return;  // boxes on boxes: enough to see them
    ++open_;
    for (int i = 0; i < turns; ++i) turn();
    --open_;
  });
}

BoxesThatRunTheLoop::~BoxesThatRunTheLoop() { MsgBox::set_sink(nullptr); }
