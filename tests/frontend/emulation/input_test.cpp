// The host's side of the bindings: polling for frames, capture on idle ticks,
// the mouse need and capture, and the input page's questions.
#include "core/codes.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/host_fixture.h"

namespace {

using InputTest = HostTest;

constexpr InputCode key_a = 0x1E, mouse_x = 256;
constexpr unsigned joypad1 = 0, lightgun1 = 2, pause_button = 9;
constexpr unsigned button_a = 4, gun_x = 0, gun_trigger = 2;

TEST_F(InputTest, FramePollAnswersTheCoreFromTheBindings) {
  Settings::set_int(setting::sms_joypad_1_a, key_a);
  input().held = {{key_a, 1}};
  host->input_poll();
  EXPECT_EQ(fakes.log.count("input.poll"), 1);
  EXPECT_EQ(host->input_manager().input_state(0, DeviceKind::Joypad, InputId::A), 1);
  input().held = {};
  host->input_poll();
  EXPECT_EQ(host->input_manager().input_state(0, DeviceKind::Joypad, InputId::A), 0);
}

TEST_F(InputTest, IdleTicksCaptureTheFirstPressThenRefreshThePage) {
  host->start_capture(joypad1, button_a);
  host->idle_input();  // nothing changed yet
  EXPECT_EQ(windows.input_page_refreshes, 0);
  input().held = {{key_a, 1}};
  host->idle_input();
  EXPECT_EQ(windows.input_page_refreshes, 1);
  EXPECT_EQ(Settings::get_int(setting::sms_joypad_1_a), key_a);
  EXPECT_EQ(host->binding_text(joypad1, button_a), "A|Keyboard|A");
  // Later ticks poll no more; the next frame reads the new binding.
  host->idle_input();
  EXPECT_EQ(windows.input_page_refreshes, 1);
  EXPECT_EQ(fakes.log.count("input.poll"), 3);
  host->input_poll();
  EXPECT_EQ(host->input_manager().input_state(0, DeviceKind::Joypad, InputId::A), 1);
}

TEST_F(InputTest, MouseNeedFollowsPortsAndCapturesAndGatesTheMouseCapture) {
  Settings::set_int(setting::sms_lightgun_1_x, mouse_x);
  host->apply_ports();  // port 1 holds a joypad: no mouse axis in use
  EXPECT_FALSE(host->mouse_needed());
  Settings::set_int(setting::sms_port_1, DeviceKind::Lightgun);
  host->apply_ports();
  EXPECT_TRUE(host->mouse_needed());

  host->capture_mouse();  // no cartridge runs
  EXPECT_EQ(fakes.log.count("input.capture_mouse"), 0);
  host->set_running(true);
  host->capture_mouse();
  EXPECT_TRUE(host->mouse_captured());
  host->release_mouse();
  EXPECT_FALSE(host->mouse_captured());

  // Clearing the gun and capturing its axis from the mouse brings the need back.
  host->clear_device(lightgun1);
  host->update_mouse_need();
  EXPECT_FALSE(host->mouse_needed());
  host->start_capture(lightgun1, gun_x);
  input().held = {{mouse_x, 8}};
  host->idle_input();
  EXPECT_EQ(Settings::get_int(setting::sms_lightgun_1_x), mouse_x);
  EXPECT_TRUE(host->mouse_needed());
}

TEST_F(InputTest, PageQueriesAndTheirEmptyAnswersOutOfRange) {
  const unsigned n = host->device_count();
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(host->device_name(lightgun1), "Lightgun");
  EXPECT_EQ(host->binding_count(joypad1), 7u);
  EXPECT_EQ(host->device_port_label(joypad1), "Port 1: ");
  EXPECT_EQ(host->device_port_label(1), "Port 2: ");
  EXPECT_EQ(host->device_port_label(pause_button), "");
  EXPECT_EQ(host->capture_prompt(lightgun1, gun_trigger), "Press for the trigger");
  EXPECT_EQ(host->capture_prompt(lightgun1, gun_x), "Move for X-Axis");
  EXPECT_EQ(host->binding_text(joypad1, 0), "Up|<none>|<none>");

  EXPECT_EQ(host->binding_count(n), 0u);
  EXPECT_EQ(host->device_name(n), "");
  EXPECT_EQ(host->device_port_label(n), "");
  EXPECT_EQ(host->binding_text(n, 0), "");
  EXPECT_EQ(host->binding_text(joypad1, 7), "");
  EXPECT_EQ(host->capture_prompt(joypad1, 7), "");
  host->start_capture(n, 0);
  host->start_capture(joypad1, 7);
  host->clear_device(n);
  EXPECT_FALSE(host->input_manager().capturing());
  EXPECT_EQ(fakes.log.count("input.poll"), 0);
}

TEST_F(InputTest, HostInputServicesForTheManager) {
  EXPECT_EQ(host->key_name(key_a), "A");
  EXPECT_EQ(host->joystick_name(3), "pad3");
  EXPECT_EQ(host->port_device_list(1).size(), 4u);  // joypad, gun, paddle, sports pad
}

}  // namespace
