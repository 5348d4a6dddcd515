// Ten emulated minutes of FM music through the host into two sound buffers
// played by model devices on one clock: the tone chip's ring and the FM ring
// both pace the emulation, and neither may run dry or be overrun.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/emulator.h"
#include "tests/frontend/emulation/host_fixture.h"
#include "tests/support/model_device.h"

namespace {

class FmRingsTest : public HostTest {
 protected:
  FmRingsTest() {
    host.reset();
    EmuDrivers drivers = fakes.make();
    for (int i = 0; i < 2; ++i) {
      drivers.sounds[i] = EmuDrivers::real_sound([this, i] {
        auto device = std::make_unique<ModelDevice>(clock);
        device->keep_heard = false;
        devices[i] = device.get();
        return device;
      });
    }
    host = std::make_unique<EmuHost>(&windows, std::move(drivers));
  }
  ~FmRingsTest() override { Emulator::unload(); }
  ModelClock clock;
  ModelDevice* devices[2] = {};
};

}  // namespace

TEST_F(FmRingsTest, TenMinutesOfFmMusicNeitherRingRunsDryNorOverflows) {
  std::ifstream in(VANTREL_TESTROMS "/sms/banjo_dktest_fm_psg.sms", std::ios::binary);
  std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(rom.empty());
  host->init();
  Emulator::set_fm(true);
  Emulator::load_sms(rom.data(), static_cast<std::uint32_t>(rom.size()));
  host->apply_fm_rate(Emulator::region());
  host->power();
  host->set_running(true);
  host->clear_audio();
  ASSERT_TRUE(devices[0] && devices[1]);

  constexpr int kFrames = 10 * 60 * 60;  // ten minutes at 59.92 frames a second, and some
  for (int f = 0; f < kFrames; ++f) host->run_frame();
  EXPECT_GT(clock.now(), 600'000'000'000);
  for (ModelDevice* device : devices) {
    EXPECT_EQ(device->short_periods, 0u);
    EXPECT_EQ(device->overruns(), 0u);
  }
}
