#include "frontend/emulation/input_manager.h"

#include "core/codes.h"
#include "frontend/settings/settings.h"
#include "scripted_input_host.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace {

constexpr int kJoypad1 = 0, kJoypad2 = 1, kLightgun1 = 2, kPause = 9;

class InputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (InputManager::Device* d : input.devices()) input.clear_bindings(*d);
  }

  InputManager::Binding& binding(int device, int index) { return *input.devices()[device]->bindings()[index]; }
  void bind(InputManager::Binding& b, int code) { b.setting()->value = code; }
  // The value the core reads after one frame's poll of `reading`.
  std::int16_t read(unsigned port, int kind, int id, const ScriptedInputHost::Reading& reading) {
    host.set(reading);
    input.poll();
    input.update_values();
    return input.input_state(port, kind, id);
  }

  ScriptedInputHost host;
  InputManager input{host};
};

TEST_F(InputManagerTest, DevicesAndTheirSettingsInFixedOrder) {
  struct Row {
    int kind;
    unsigned port;
    const char* name;
    std::vector<const char*> settings;
  };
  const Row rows[] = {
      {DeviceKind::Joypad,
       0,
       "Joypad",
       {"sms_joypad_1_up", "sms_joypad_1_down", "sms_joypad_1_left", "sms_joypad_1_right", "sms_joypad_1_a",
        "sms_joypad_1_b", "sms_joypad_1_start"}},
      {DeviceKind::Joypad,
       1,
       "Joypad",
       {"sms_joypad_2_up", "sms_joypad_2_down", "sms_joypad_2_left", "sms_joypad_2_right", "sms_joypad_2_a",
        "sms_joypad_2_b", "sms_joypad_2_start"}},
      {DeviceKind::Lightgun, 0, "Lightgun", {"sms_lightgun_1_x", "sms_lightgun_1_y", "sms_lightgun_1_trigger"}},
      {DeviceKind::Lightgun, 1, "Lightgun", {"sms_lightgun_2_x", "sms_lightgun_2_y", "sms_lightgun_2_trigger"}},
      {DeviceKind::Paddle, 0, "Paddle", {"sms_paddle_1_x", "sms_paddle_1_a"}},
      {DeviceKind::Paddle, 1, "Paddle", {"sms_paddle_2_x", "sms_paddle_2_a"}},
      {DeviceKind::SportsPad,
       0,
       "SportsPad",
       {"sms_sports_pad_1_x", "sms_sports_pad_1_y", "sms_sports_pad_1_a", "sms_sports_pad_1_b"}},
      {DeviceKind::SportsPad,
       1,
       "SportsPad",
       {"sms_sports_pad_2_x", "sms_sports_pad_2_y", "sms_sports_pad_2_a", "sms_sports_pad_2_b"}},
      {DeviceKind::TerebiOekaki, 0, "Terebi Oekaki", {"sms_terebi_1_x", "sms_terebi_1_y", "sms_terebi_1_trigger"}},
      {DeviceKind::Pause, 2, "Pause", {"sms_pause_pause"}},
  };
  const auto devices = input.devices();
  ASSERT_EQ(devices.size(), std::size(rows));
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(devices[i]->kind(), rows[i].kind);
    EXPECT_EQ(devices[i]->port(), rows[i].port);
    EXPECT_EQ(devices[i]->name(), rows[i].name);
    const auto bindings = devices[i]->bindings();
    ASSERT_EQ(bindings.size(), rows[i].settings.size());
    for (std::size_t j = 0; j < bindings.size(); ++j)
      EXPECT_EQ(bindings[j]->setting(), Settings::find(rows[i].settings[j])) << rows[i].settings[j];
  }
}

TEST_F(InputManagerTest, CodeKindAtEveryClassBoundary) {
  const std::pair<int, int> cases[] = {
      {0, CodeKind::Key},
      {255, CodeKind::Key},
      {256, CodeKind::MouseAxis},
      {258, CodeKind::MouseAxis},
      {259, CodeKind::MouseButton},
      {266, CodeKind::MouseButton},
      {267, CodeKind::ControllerOther},  // controller 0, hat 0 up
      {282, CodeKind::ControllerOther},  // hat 3 left
      {283, CodeKind::ControllerAxis},   // X
      {288, CodeKind::ControllerAxis},   // Z rotation
      {289, CodeKind::ControllerOther},  // button 1
      {267 + 118 + 16, CodeKind::ControllerAxis},
      {2154, CodeKind::ControllerOther},  // controller 15, button 96
      {2155, CodeKind::Key},
      {65535, CodeKind::Key},
      {-1, CodeKind::Key},
  };
  for (auto [code, kind] : cases) {
    EXPECT_EQ(InputManager::code_kind(code), kind) << code;
    EXPECT_EQ(InputManager::is_digital(code), kind != CodeKind::MouseAxis && kind != CodeKind::ControllerAxis) << code;
  }
}

TEST_F(InputManagerTest, ValuesFromOneReading) {
  const int stick_x = controller_code(3, ControllerInput::Axes);
  bind(binding(kLightgun1, 0), stick_x);
  struct Case {
    std::int16_t position;
    std::int16_t value;
  };
  // Signed division truncating toward zero.
  const Case axis[] = {{32767, 7}, {-32768, -8}, {4096, 1}, {4095, 0}, {-4095, 0}, {-4096, -1}, {-4097, -1}, {0, 0}};
  for (auto [position, value] : axis)
    EXPECT_EQ(read(0, DeviceKind::Lightgun, InputId::XAxis, {{stick_x, position}}), value) << position;

  bind(binding(kJoypad1, 4), 30);  // A on a key
  EXPECT_EQ(read(0, DeviceKind::Joypad, InputId::A, {{30, 1}}), 1);
  EXPECT_EQ(read(0, DeviceKind::Joypad, InputId::A, {}), 0);
  bind(binding(kJoypad1, 4), HostInput::MouseButtons + 2);
  EXPECT_EQ(read(0, DeviceKind::Joypad, InputId::A, {{HostInput::MouseButtons + 2, 1}}), 1);
  bind(binding(kJoypad1, 4), controller_code(0, ControllerInput::Buttons + 4));
  EXPECT_EQ(read(0, DeviceKind::Joypad, InputId::A, {{controller_code(0, ControllerInput::Buttons + 4), 1}}), 1);
}

TEST_F(InputManagerTest, MouseSteersOnlyWhileCaptured) {
  bind(binding(kLightgun1, 1), HostInput::MouseY);
  EXPECT_EQ(read(0, DeviceKind::Lightgun, InputId::YAxis, {{HostInput::MouseY, -12}}), 0);
  host.captured = true;
  EXPECT_EQ(read(0, DeviceKind::Lightgun, InputId::YAxis, {{HostInput::MouseY, -12}}), -12);
  EXPECT_TRUE(input.uses_mouse_axis(0, DeviceKind::Lightgun));
  EXPECT_FALSE(input.uses_mouse_axis(1, DeviceKind::Lightgun));
  EXPECT_FALSE(input.uses_mouse_axis(0, DeviceKind::Joypad));
  EXPECT_FALSE(input.uses_mouse_axis(1, DeviceKind::TerebiOekaki));  // no such device
}

TEST_F(InputManagerTest, PauseIsAskedAsPortTwo) {
  bind(binding(kPause, 0), 25);
  EXPECT_EQ(read(2, DeviceKind::Pause, InputId::Pause, {{25, 1}}), 1);
  EXPECT_EQ(input.input_state(0, DeviceKind::Pause, InputId::Pause), 0);
  EXPECT_EQ(input.input_state(2, DeviceKind::Joypad, InputId::Up), 0);
  EXPECT_EQ(input.input_state(0, DeviceKind::Joypad, InputId::Pause), 0);  // a control the device lacks
}

// A code from a hand-edited file is checked wherever it is used, not only
// where it is shown, and showing it does not change it.
TEST_F(InputManagerTest, UnusableStoredCodesReadZeroAndStayStored) {
  const int stick_y = controller_code(0, ControllerInput::Axes + 1);
  struct Case {
    int device, binding, code;
    ScriptedInputHost::Reading reading;
  };
  const Case cases[] = {
      {kJoypad1, 0, stick_y, {{stick_y, -32768}}},  // an axis on a button
      {kJoypad1, 0, HostInput::MouseX, {{HostInput::MouseX, 20}}},
      {kLightgun1, 0, 30, {{30, 1}}},  // a key on an axis
      {kJoypad1, 0, 2155, {}},
      {kJoypad1, 0, -1, {}},
      {kJoypad1, 0, 0x10000 + 30, {{30, 1}}},  // would alias key 30 if cut to 16 bits
  };
  host.captured = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    InputManager::Binding& b = binding(c.device, c.binding);
    bind(b, c.code);
    host.set(c.reading);
    input.poll();
    input.update_values();
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(b.text(), b.name() + "|<none>|<none>");
    EXPECT_EQ(b.setting()->value, c.code);
    EXPECT_FALSE(input.uses_mouse_axis(0, DeviceKind::Joypad));
  }
}

TEST_F(InputManagerTest, BindingTexts) {
  struct Case {
    int device, binding, code;
    const char* text;
  };
  const Case cases[] = {
      {kJoypad1, 0, 0, "Up|<none>|<none>"},
      {kJoypad1, 0, 30, "Up|Keyboard|key 30"},
      {kJoypad2, 6, 255, "Start|Keyboard|key 255"},
      {kLightgun1, 0, 256, "X-Axis|Mouse|X-Axis"},
      {kLightgun1, 1, 257, "Y-Axis|Mouse|Y-Axis"},
      {kLightgun1, 0, 258, "X-Axis|Mouse|Z-Axis"},
      {kJoypad1, 4, 259, "A|Mouse|Button: 1"},
      {kJoypad1, 4, 266, "A|Mouse|Button: 8"},
      {kJoypad1, 0, controller_code(2, 0), "Up|pad 2|hat0: Up"},
      {kJoypad1, 1, controller_code(2, 6), "Down|pad 2|hat1: Down"},
      {kJoypad1, 2, controller_code(0, 15), "Left|pad 0|hat3: Left"},
      {kLightgun1, 0, controller_code(1, 16), "X-Axis|pad 1|X-Axis"},
      {kLightgun1, 0, controller_code(1, 18), "X-Axis|pad 1|Z-Axis"},
      {kLightgun1, 1, controller_code(1, 19), "Y-Axis|pad 1|X-Axis rot"},
      {kLightgun1, 1, controller_code(1, 21), "Y-Axis|pad 1|Z-Axis rot"},
      {kLightgun1, 2, controller_code(4, 22), "Trigger|pad 4|Button: 1"},
      {kJoypad1, 5, 2154, "B|pad 15|Button: 96"},
      {kJoypad1, 5, 2155, "B|<none>|<none>"},
      {kJoypad1, 5, 65535, "B|<none>|<none>"},
      {kJoypad1, 5, -5, "B|<none>|<none>"},
  };
  for (const Case& c : cases) {
    bind(binding(c.device, c.binding), c.code);
    EXPECT_EQ(binding(c.device, c.binding).text(), c.text) << c.code;
  }
}

TEST_F(InputManagerTest, ClearBindingsOfOneDevice) {
  bind(binding(kJoypad1, 0), 30);
  bind(binding(kJoypad1, 6), 31);
  bind(binding(kJoypad2, 0), 32);
  input.clear_bindings(*input.devices()[kJoypad1]);
  EXPECT_EQ(binding(kJoypad1, 0).setting()->value, 0);
  EXPECT_EQ(binding(kJoypad1, 6).setting()->value, 0);
  EXPECT_EQ(binding(kJoypad2, 0).setting()->value, 32);
}

// ---- capture

struct CaptureCase {
  const char* what;
  int device, binding;
  // The reference reading, then one reading per idle tick.
  std::vector<ScriptedInputHost::Reading> readings;
  int stored;  // 0: nothing taken
};

const int kStickX = controller_code(1, ControllerInput::Axes);
const int kStickY = controller_code(1, ControllerInput::Axes + 1);
const int kHat0Up = controller_code(1, ControllerInput::Hats);

const CaptureCase kCaptureCases[] = {
    {"a key press", kJoypad1, 0, {{}, {{30, 1}}}, 30},
    {"a release is ignored", kJoypad1, 0, {{{30, 1}}, {}}, 0},
    {"a held key is no press", kJoypad1, 0, {{{30, 1}}, {{30, 1}}}, 0},
    {"the lowest code wins", kJoypad1, 0, {{}, {{44, 1}, {31, 1}, {290, 1}}}, 31},
    {"a controller button", kJoypad1, 0, {{}, {{controller_code(2, 22 + 5), 1}}}, controller_code(2, 22 + 5)},
    {"a mouse button", kJoypad1, 0, {{}, {{260, 1}}}, 260},
    {"a button ignores mouse motion and axes",
     kJoypad1,
     0,
     {{}, {{256, 40}, {kStickX, 32767}}, {{256, 40}, {kStickX, 32767}, {40, 1}}},
     40},
    {"a stick sets its hat before its axis", kJoypad1, 0, {{}, {{kHat0Up, 1}, {kStickY, -32768}}}, kHat0Up},
    {"an axis ignores keys and hats", kLightgun1, 0, {{}, {{30, 1}, {kHat0Up, 1}}}, 0},
    {"an axis ignores buttons", kLightgun1, 0, {{}, {{259, 1}, {controller_code(0, 30), 1}}}, 0},
    {"mouse motion of 7", kLightgun1, 0, {{}, {{256, 7}}, {{256, -7}}}, 0},
    {"mouse motion of 8", kLightgun1, 0, {{}, {{256, 8}}}, 256},
    {"mouse motion of -8", kLightgun1, 0, {{}, {{257, -8}}}, 257},
    {"mouse X before Y", kLightgun1, 0, {{}, {{257, 9}, {256, 9}}}, 256},
    {"an axis at 28,671", kLightgun1, 0, {{}, {{kStickX, 28671}}, {{kStickX, -28671}}}, 0},
    {"an axis at 28,672", kLightgun1, 0, {{}, {{kStickX, 28672}}}, kStickX},
    {"an axis at -28,672", kLightgun1, 0, {{}, {{kStickY, -28672}}}, kStickY},
    {"an axis back to the centre", kLightgun1, 0, {{{kStickX, 32767}}, {}}, 0},
    {"a trigger takes a key", kLightgun1, 2, {{}, {{57, 1}}}, 57},
};

class CaptureTest : public InputManagerTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, StoresTheFirstSuitableChange) {
  const CaptureCase& c = GetParam();
  InputManager::Binding& target = binding(c.device, c.binding);
  const int before = 99;  // a key, so also a wrong kind for an axis: a miss keeps it
  bind(target, before);
  auto reading = c.readings.begin();
  host.set(*reading);
  input.start_capture(target);
  EXPECT_TRUE(input.capturing());
  bool taken = false;
  while (++reading != c.readings.end() && !taken) {
    host.set(*reading);
    taken = input.capture_step();
  }
  EXPECT_EQ(target.setting()->value, c.stored ? c.stored : before);
  EXPECT_EQ(taken, c.stored != 0);
  EXPECT_EQ(input.capturing(), c.stored == 0);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CaptureTest, ::testing::ValuesIn(kCaptureCases), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(InputManagerTest, SecondStartCaptureKeepsTheFirstTarget) {
  InputManager::Binding& first = binding(kJoypad1, 0);
  InputManager::Binding& second = binding(kJoypad2, 0);
  input.start_capture(first);
  const int polls = host.polls;
  input.start_capture(second);
  EXPECT_EQ(host.polls, polls);  // no new reference reading either
  host.set({{30, 1}});
  EXPECT_TRUE(input.capture_step());
  EXPECT_EQ(first.setting()->value, 30);
  EXPECT_EQ(second.setting()->value, 0);
  EXPECT_FALSE(input.capture_step());  // nothing waits any more
}

TEST_F(InputManagerTest, BuffersAreClearedAfterATake) {
  bind(binding(kJoypad2, 4), 31);
  InputManager::Binding& target = binding(kJoypad1, 0);
  host.set({{31, 1}});
  input.start_capture(target);
  host.set({{31, 1}, {30, 1}});
  ASSERT_TRUE(input.capture_step());
  input.update_values();
  EXPECT_EQ(input.input_state(1, DeviceKind::Joypad, InputId::A), 0);  // held, but the take cleared it
  // The next capture compares against a fresh reference, not the cleared one.
  input.start_capture(binding(kJoypad1, 1));
  EXPECT_FALSE(input.capture_step());
}

// Frames poll too while a capture waits; the first idle tick after them goes
// on comparing its reading with the last frame's.
TEST_F(InputManagerTest, FramesBetweenIdleTicksKeepTheCaptureWaiting) {
  InputManager::Binding& target = binding(kJoypad1, 3);
  input.start_capture(target);
  host.set({{30, 1}});
  input.poll();  // a frame sees the press
  input.update_values();
  EXPECT_FALSE(input.capture_step());  // still held: no change since that frame
  host.set({{30, 1}, {32, 1}});
  EXPECT_TRUE(input.capture_step());
  EXPECT_EQ(target.setting()->value, 32);
}

}  // namespace
