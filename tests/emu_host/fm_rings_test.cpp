// Ten emulated minutes of FM music through the host into two sound buffers
// played by model devices on one clock: the tone chip's ring and the FM ring
// both pace the emulation, and neither may run dry or be overrun.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/emulator.h"
#include "host/dsound.h"
#include "tests/emu_host/host_fixture.h"
#include "tests/support/model_device.h"

namespace {

class ModelSound final : public SoundDriver {
 public:
  ModelSound(ModelClock& clock, ModelDevice*& device)
      : sound([&clock, &device] {
          auto made = std::make_unique<ModelDevice>(clock);
          made->keep_heard = false;
          device = made.get();
          return made;
        }) {}
  void stop() override { sound.stop(); }
  void play() override { sound.play(); }
  void clear() override { sound.clear(); }
  void write_sample(std::uint32_t frame) override { sound.write_sample(frame); }
  void set_active(bool active) override { sound.set_active(active); }
  void set_volume(unsigned percent) override { sound.set_volume(percent); }
  void create(VideoWindow window, unsigned speed, int correction) override { sound.create(window, speed, correction); }
  bool has_output() const override { return sound.has_buffer(); }
  void release() override { sound.release(); }

 private:
  DSound sound;
};

class FmRingsTest : public HostTest {
 protected:
  FmRingsTest() {
    host.reset();
    EmuDrivers drivers = fakes.make();
    for (int i = 0; i < 2; ++i) drivers.sounds[i] = std::make_unique<ModelSound>(clock, devices[i]);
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
