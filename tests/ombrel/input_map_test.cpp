// The library's input model over a scripted input driver: binding texts,
// readings, the core's questions and capture.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/codes.h"
#include "corelib/input_map.h"

namespace {

using State = std::vector<std::int16_t>;

// Hands out queued readings, then the last one again.
class ScriptedInput : public DrvInput {
 public:
  // Each poll moves the next queued reading into held, so once the queue runs dry the last reading
  // repeats; held always has HostInput::Count entries.
  void poll(std::int16_t* state) override {
    if (!queue.empty()) {
      held = queue.front();
      queue.pop_front();
    }
    std::copy(held.begin(), held.end(), state);
  }
  // Only code 0x2C has a short name; every other key gets 120 characters, which the cutting test
  // relies on.
  std::string key_name(InputCode code) override { return code == 0x2C ? "Z" : std::string(120, 'k'); }
  // Joystick 15 alone has a short name; any other gets 300 characters.
  std::string joystick_name(unsigned n) override { return n == 15 ? "Pad 15" : std::string(300, 'j'); }
  void capture_mouse() override {}
  void release_mouse() override {}
  bool mouse_captured() override { return false; }

  // A reading with the given codes at the given values.
  void then(std::initializer_list<std::pair<int, int>> values) {
    // Codes not listed read 0, so each reading releases whatever the one before held.
    State s(HostInput::Count, 0);
    for (auto [code, value] : values) s[std::size_t(code)] = std::int16_t(value);
    queue.push_back(s);
  }

  std::deque<State> queue;
  State held = State(HostInput::Count, 0);
};

constexpr int kPad15Button96 = 2154;
constexpr int kStickX = controller_code(0, ControllerInput::Axes);

class InputMapTest : public ::testing::Test {
 protected:
  std::string entry(int device, int object) { return map.entry_text(*map.object(device, object)); }
  ScriptedInput input;
  // Declared after input, so input is built first and outlives map.
  InputMap map{input};
};

TEST_F(InputMapTest, EntryTexts) {
  const struct {
    int device, object, code;
    const char* text;
  } cases[] = {
      {1, 5, kPad15Button96, "B|Pad 15|Button: 96"},
      {1, 4, 0x2C, "A|Keyboard|Z"},
      {1, 0, 0, "Up|<none>|<none>"},
      {2, 1, HostInput::MouseButtons + 7, "Down|Mouse|Button: 8"},
      {3, 6, HostInput::MouseWheel, "X-Axis|Mouse|Z-Axis"},
      {3, 7, controller_code(15, ControllerInput::Axes + 5), "Y-Axis|Pad 15|Z-Axis rot"},
      {4, 8, controller_code(15, 15), "Trigger|Pad 15|hat3: Left"},
      {5, 9, controller_code(15, 0), "Pause|Pad 15|hat0: Up"},
  };
  for (const auto& c : cases) {
    map.object(c.device, c.object)->code = std::uint32_t(c.code);
    EXPECT_EQ(entry(c.device, c.object), c.text);
  }
}

TEST_F(InputMapTest, LongNamesAreCutToTheirShare) {
  // The 120-character key name is cut to 99; the 300-character joystick name below is cut to 259,
  // and the whole text stays under kEntryCapacity.
  map.object(1, 0)->code = 0x10;  // a key with a 120-character name
  EXPECT_EQ(entry(1, 0), "Up|Keyboard|" + std::string(99, 'k'));
  map.object(1, 1)->code = std::uint32_t(controller_code(0, ControllerInput::Buttons));
  const std::string text = entry(1, 1);
  EXPECT_EQ(text, "Down|" + std::string(259, 'j') + "|Button: 1");
  EXPECT_LT(text.size(), std::size_t(InputMap::kEntryCapacity));
}

TEST_F(InputMapTest, AnUnfitBindingReadsNoneAndIsCleared) {
  // Reading the entry of an object whose code it cannot take clears that code, so entry_text
  // changes the map.
  map.object(3, 6)->code = 0x2C;  // a key on an axis
  EXPECT_EQ(entry(3, 6), "X-Axis|<none>|<none>");
  EXPECT_EQ(map.object(3, 6)->code, 0u);
}

TEST_F(InputMapTest, ObjectsTakeOnlyCodesOfTheirKind) {
  const struct {
    int code;
    bool digital, analog;
  } cases[] = {
      {0, true, false},    {255, true, false},   {256, false, true}, {258, false, true}, {259, true, false},
      {266, true, false},  {267, true, false},   {283, false, true}, {288, false, true}, {289, true, false},
      {2154, true, false}, {2155, false, false}, {-1, false, false},
  };
  // Per the table, the digital object (1,0) and the analog object (3,6) never both accept a code,
  // and 2155 and -1 fit neither.
  for (const auto& c : cases) {
    EXPECT_EQ(InputMap::fits(*map.object(1, 0), c.code), c.digital) << c.code;
    EXPECT_EQ(InputMap::fits(*map.object(3, 6), c.code), c.analog) << c.code;
  }
}

TEST_F(InputMapTest, ReadingsScaleControllerAxesAndHoldMouseAxesAtZero) {
  map.object(3, 6)->code = kStickX;
  map.object(3, 7)->code = HostInput::MouseWheel;
  map.object(1, 4)->code = 0x2C;
  input.then({{kStickX, -32768}, {HostInput::MouseWheel, 3}, {0x2C, 1}});
  // The values are checked only after both calls: poll fetches the reading, update_values hands it
  // to the bound objects.
  map.poll();
  map.update_values();
  // -32768 / 4096 gives -8, while the mouse wheel bound to an axis reads 0 whatever it moves.
  EXPECT_EQ(map.object(3, 6)->value, -8);
  EXPECT_EQ(map.object(3, 7)->value, 0);
  EXPECT_EQ(map.object(1, 4)->value, 1);
  input.then({{kStickX, 4095}});
  map.poll();
  map.update_values();
  EXPECT_EQ(map.object(3, 6)->value, 0) << "4095 / 4096 truncates toward 0";
}

TEST_F(InputMapTest, TheCoreHearsOnlyTheDeviceOfTheKindItAsksFor) {
  // Z is bound on three devices at once, so which one answers depends only on what attach put on
  // each port.
  map.object(1, 4)->code = 0x2C;
  map.object(3, 8)->code = 0x2C;
  map.object(5, 9)->code = 0x2C;
  input.then({{0x2C, 1}});
  map.poll();
  map.update_values();
  EXPECT_EQ(map.input_state(0, DeviceKind::Joypad, InputId::A), 0) << "port 1 empty";
  EXPECT_EQ(map.attach(1, 4), DeviceKind::None) << "the port 2 light phaser never goes to port 1";
  // attach counts ports from 1 and input_state from 0: attach(1, 3) answers input_state(0, …).
  EXPECT_EQ(map.attach(1, 3), DeviceKind::Lightgun);
  EXPECT_EQ(map.input_state(0, DeviceKind::Joypad, InputId::A), 0);
  EXPECT_EQ(map.input_state(0, DeviceKind::Lightgun, InputId::Trigger), 1);
  EXPECT_EQ(map.attach(1, 1), DeviceKind::Joypad);
  EXPECT_EQ(map.input_state(0, DeviceKind::Joypad, InputId::A), 1);
  EXPECT_EQ(map.input_state(0, DeviceKind::Joypad, InputId::Start), 0) << "no Start on this joypad";
  EXPECT_EQ(map.input_state(1, DeviceKind::Joypad, InputId::A), 0);
  // The pause device answers on index 2 without being attached.
  EXPECT_EQ(map.input_state(2, DeviceKind::Pause, InputId::Pause), 1);
  EXPECT_EQ(map.input_state(2, DeviceKind::Joypad, InputId::A), 0);
  EXPECT_EQ(map.attach(2, 5), DeviceKind::None) << "the pause button belongs to no port";
}

TEST_F(InputMapTest, CaptureBindsAPressNotARelease) {
  // This reading is the one start_capture begins from, so Z counts as already held and its release
  // binds nothing.
  input.then({{0x2C, 1}});  // held when the capture starts
  map.start_capture(1, 4);
  ASSERT_TRUE(map.capturing());
  input.then({});  // released
  EXPECT_FALSE(map.poll());
  input.then({{0x1E, 1}});
  // A fresh press of 0x1E binds it, makes poll return true and ends the capture.
  EXPECT_TRUE(map.poll());
  EXPECT_FALSE(map.capturing());
  EXPECT_EQ(map.object(1, 4)->code, 0x1Eu);
}

TEST_F(InputMapTest, CaptureForAnAxisNeedsAFullPushOfAControllerAxis) {
  const struct {
    int code, value;
    bool binds;
  } cases[] = {
      {kStickX, 0x6FFF, false},
      {kStickX, 0x7000, true},
      {kStickX, -0x7000, true},
      {kStickX, -0x6FFF, false},
      {HostInput::MouseX, 400, false},  // the library never moves a mouse axis
      {HostInput::MouseY, -8, false},
      {0x2C, 1, false},
      {HostInput::MouseButtons, 1, false},
  };
  // Each case clears the binding, queues an all-zero starting reading and ends the capture, so a
  // case that binds nothing leaves no capture running into the next.
  for (const auto& c : cases) {
    map.object(3, 6)->code = 0;
    input.then({});
    map.start_capture(3, 6);
    input.then({{c.code, c.value}});
    // Only a controller axis pushed to a magnitude of 0x7000 or more binds; 0x6FFF either way does
    // not.
    EXPECT_EQ(map.poll(), c.binds) << c.code << " at " << c.value;
    EXPECT_EQ(map.object(3, 6)->code, c.binds ? std::uint32_t(c.code) : 0u);
    map.end_capture();
  }
}

TEST_F(InputMapTest, CaptureIgnoresIdsThatNameNoObject) {
  // Neither id names an object, so neither call starts a capture.
  map.start_capture(1, 9);
  map.start_capture(6, 0);
  EXPECT_FALSE(map.capturing());
  EXPECT_FALSE(map.poll()) << "a poll without a capture binds nothing";
}

}  // namespace
