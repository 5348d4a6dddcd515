// What the library shows of itself to a host process: exactly its 32 names,
// no SDL work at load time, only its own SDL subsystems, and nothing that
// grows across load and unload cycles.
#include "tests/ombrel/library_fixture.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

std::set<std::string> interface_names() {
  std::set<std::string> names;
#define OMBREL_NAME(result, name, parameters) names.insert(#name);
  OMBREL_FUNCTIONS(OMBREL_NAME)
#undef OMBREL_NAME
  return names;
}

TEST(OmbrelSymbols, ExportsExactlyTheThirtyTwoNames) {
  FILE* nm = popen("nm -D --defined-only '" OMBREL_LIBRARY "'", "r");
  ASSERT_TRUE(nm);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    char type = 0;
    char name[256] = {};
    unsigned long long address = 0;
    if (std::sscanf(line, "%llx %c %255s", &address, &type, name) == 3) exported.insert(name);
  }
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_EQ(exported.size(), 32u);
  EXPECT_EQ(exported, interface_names());
}

// Resident memory in KiB.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

class OmbrelLifetime : public LibraryTest {
 protected:
  void SetUp() override {}  // each test loads the library itself
};

TEST_F(OmbrelLifetime, LoadingTouchesNoSdlAndUnloadingKeepsTheHostsOwn) {
  ASSERT_EQ(SDL_WasInit(0), 0u);
  char error[256];
  ASSERT_TRUE(ombrel_open(&api, OMBREL_LIBRARY, error, sizeof error)) << error;
  EXPECT_EQ(SDL_WasInit(0), 0u) << "static constructors opened SDL";
  if (void* window = open_window()) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // the host's own use of SDL
    ASSERT_TRUE(api.initVideo(window, 284, 242, 0, 0));
    ASSERT_TRUE(api.initInput());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ombrel_close(&api);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0u) << "the library's subsystems stay open";
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u) << "the library quit the host's SDL";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

// The picture device is left out: making and taking down SDL's video
// subsystem and the GL driver it loads grows the heap by tens of KiB a cycle
// without a leak of the library's, which would hide one.
TEST_F(OmbrelLifetime, HundredLoadCyclesKeepMemoryFlat) {
  const std::vector<std::uint8_t> rom = read_rom("HelloWorld.sms");
  ASSERT_FALSE(rom.empty());
  void* window = open_window();
  long after_ten = 0;
  for (int cycle = 1; cycle <= 100; ++cycle) {
    char error[256];
    ASSERT_TRUE(ombrel_open(&api, OMBREL_LIBRARY, error, sizeof error)) << error;
    if (window) {
      api.setHwnd(window);
      ASSERT_TRUE(api.initInput());
    }
    run(rom, 11, 10);
    ombrel_close(&api);
    ASSERT_EQ(dlopen(OMBREL_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
    if (cycle == 10) after_ten = resident_kib();
  }
  const long growth = resident_kib() - after_ten;
  std::printf("resident memory after 10 cycles %ld KiB, growth over the next 90: %ld KiB\n", after_ten, growth);
  EXPECT_LT(growth, 2048);
}

}  // namespace
