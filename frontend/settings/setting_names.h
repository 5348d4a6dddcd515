// The name of every setting with a fixed name, for the code that reaches it:
// a misspelt name does not compile. ConfigFile registers them in the order
// of "config.ini"; names made from a number ("recent3", "speed_2") are
// built where they are used.
#pragma once

#include <QString>

// Wraps a name literal so the constants below can be constexpr; it converts to QString wherever a
// Settings function takes a name, as in Settings::get_int(setting::gg_gear_to_gear).
struct SettingName {
  // Points at a string literal with static storage, so the pointer stays valid for the whole run.
  const char* text;
  // Builds a new QString on each conversion; Latin-1 reads every byte as one character, which
  // keeps these plain ASCII names exact.
  operator QString() const { return QString::fromLatin1(text); }
};

namespace setting {

// Listed alphabetically, not in the order of config.ini, which comes from ConfigFile's
// registration alone; inline constexpr gives each constant one definition shared by every file
// that includes this header.
inline constexpr SettingName audio_active{"audio_active"};
inline constexpr SettingName audio_volume{"audio_volume"};
// Read through gear_to_gear_on, which counts the link as on only when the stored integer is 1.
inline constexpr SettingName gg_gear_to_gear{"gg_gear_to_gear"};
// The cheat, rom, savestate and sram path names exist for each of the gg, sg and sms prefixes;
// jp_bios paths and use_bios switches exist only for gg and sms, and the us_bios path only for
// sms.
inline constexpr SettingName gg_path_cheat{"gg_path_cheat"};
inline constexpr SettingName gg_path_jp_bios{"gg_path_jp_bios"};
inline constexpr SettingName gg_path_rom{"gg_path_rom"};
inline constexpr SettingName gg_path_savestate{"gg_path_savestate"};
inline constexpr SettingName gg_path_sram{"gg_path_sram"};
inline constexpr SettingName gg_use_bios{"gg_use_bios"};
inline constexpr SettingName language_file{"language_file"};
inline constexpr SettingName ntsc_filter{"ntsc_filter"};
// Recent entries themselves have no constant here: names such as "recent3" are built from a number
// where they are used, so a misspelling there shows only at run time, when find throws.
inline constexpr SettingName recent_lock{"recent_lock"};
inline constexpr SettingName save_slot{"save_slot"};
inline constexpr SettingName sg_path_cheat{"sg_path_cheat"};
inline constexpr SettingName sg_path_rom{"sg_path_rom"};
inline constexpr SettingName sg_path_savestate{"sg_path_savestate"};
inline constexpr SettingName sg_path_sram{"sg_path_sram"};
inline constexpr SettingName show_fps{"show_fps"};
inline constexpr SettingName sms_audio_frequency{"sms_audio_frequency"};
inline constexpr SettingName sms_disable_3d{"sms_disable_3d"};
// Input names follow sms_<device>_<port>_<control>; the joypad has seven controls on each of ports
// 1 and 2.
inline constexpr SettingName sms_joypad_1_a{"sms_joypad_1_a"};
inline constexpr SettingName sms_joypad_1_b{"sms_joypad_1_b"};
inline constexpr SettingName sms_joypad_1_down{"sms_joypad_1_down"};
inline constexpr SettingName sms_joypad_1_left{"sms_joypad_1_left"};
inline constexpr SettingName sms_joypad_1_right{"sms_joypad_1_right"};
inline constexpr SettingName sms_joypad_1_start{"sms_joypad_1_start"};
inline constexpr SettingName sms_joypad_1_up{"sms_joypad_1_up"};
inline constexpr SettingName sms_joypad_2_a{"sms_joypad_2_a"};
inline constexpr SettingName sms_joypad_2_b{"sms_joypad_2_b"};
inline constexpr SettingName sms_joypad_2_down{"sms_joypad_2_down"};
inline constexpr SettingName sms_joypad_2_left{"sms_joypad_2_left"};
inline constexpr SettingName sms_joypad_2_right{"sms_joypad_2_right"};
inline constexpr SettingName sms_joypad_2_start{"sms_joypad_2_start"};
inline constexpr SettingName sms_joypad_2_up{"sms_joypad_2_up"};
// Lightgun, paddle and sports pad names exist for both ports, with the same controls on each.
inline constexpr SettingName sms_lightgun_1_trigger{"sms_lightgun_1_trigger"};
inline constexpr SettingName sms_lightgun_1_x{"sms_lightgun_1_x"};
inline constexpr SettingName sms_lightgun_1_y{"sms_lightgun_1_y"};
inline constexpr SettingName sms_lightgun_2_trigger{"sms_lightgun_2_trigger"};
inline constexpr SettingName sms_lightgun_2_x{"sms_lightgun_2_x"};
inline constexpr SettingName sms_lightgun_2_y{"sms_lightgun_2_y"};
inline constexpr SettingName sms_paddle_1_a{"sms_paddle_1_a"};
inline constexpr SettingName sms_paddle_1_x{"sms_paddle_1_x"};
inline constexpr SettingName sms_paddle_2_a{"sms_paddle_2_a"};
inline constexpr SettingName sms_paddle_2_x{"sms_paddle_2_x"};
inline constexpr SettingName sms_path_cheat{"sms_path_cheat"};
inline constexpr SettingName sms_path_jp_bios{"sms_path_jp_bios"};
inline constexpr SettingName sms_path_rom{"sms_path_rom"};
inline constexpr SettingName sms_path_savestate{"sms_path_savestate"};
inline constexpr SettingName sms_path_sram{"sms_path_sram"};
inline constexpr SettingName sms_path_us_bios{"sms_path_us_bios"};
inline constexpr SettingName sms_pause_pause{"sms_pause_pause"};
inline constexpr SettingName sms_port_1{"sms_port_1"};
inline constexpr SettingName sms_port_2{"sms_port_2"};
inline constexpr SettingName sms_revision{"sms_revision"};
inline constexpr SettingName sms_sports_pad_1_a{"sms_sports_pad_1_a"};
inline constexpr SettingName sms_sports_pad_1_b{"sms_sports_pad_1_b"};
inline constexpr SettingName sms_sports_pad_1_x{"sms_sports_pad_1_x"};
inline constexpr SettingName sms_sports_pad_1_y{"sms_sports_pad_1_y"};
inline constexpr SettingName sms_sports_pad_2_a{"sms_sports_pad_2_a"};
inline constexpr SettingName sms_sports_pad_2_b{"sms_sports_pad_2_b"};
inline constexpr SettingName sms_sports_pad_2_x{"sms_sports_pad_2_x"};
inline constexpr SettingName sms_sports_pad_2_y{"sms_sports_pad_2_y"};
// Unlike the other devices, terebi names exist for port 1 only.
inline constexpr SettingName sms_terebi_1_trigger{"sms_terebi_1_trigger"};
inline constexpr SettingName sms_terebi_1_x{"sms_terebi_1_x"};
inline constexpr SettingName sms_terebi_1_y{"sms_terebi_1_y"};
inline constexpr SettingName sms_use_bios{"sms_use_bios"};
inline constexpr SettingName sms_use_fm{"sms_use_fm"};
// Only speed 0 has a constant; other speed names ("speed_2") are built from a number where they
// are used.
inline constexpr SettingName speed_0{"speed_0"};
inline constexpr SettingName speed_select{"speed_select"};
inline constexpr SettingName video_aspect_correct{"video_aspect_correct"};
inline constexpr SettingName video_brightness{"video_brightness"};
inline constexpr SettingName video_contrast{"video_contrast"};
inline constexpr SettingName video_filter_hw{"video_filter_hw"};
inline constexpr SettingName video_filter_sw{"video_filter_sw"};
inline constexpr SettingName video_gamma{"video_gamma"};
// The two screen-mode texts: reading config.ini keeps the default for any text is_mode_text
// rejects, and the main window reads the sizes out of it.
inline constexpr SettingName video_mode_fullscreen{"video_mode_fullscreen"};
inline constexpr SettingName video_mode_window{"video_mode_window"};
inline constexpr SettingName video_region{"video_region"};
inline constexpr SettingName video_scanline_intensity{"video_scanline_intensity"};
inline constexpr SettingName video_scanlines{"video_scanlines"};
// Compiling only proves the spelling: a constant that ConfigFile does not register still compiles,
// and find throws when it is used; a new name also goes into setting::all below, which the
// registration test walks.
inline constexpr SettingName video_vsync{"video_vsync"};

// Every name above, for the test that each one is registered.
inline constexpr SettingName all[] = {
    audio_active,
    audio_volume,
    gg_gear_to_gear,
    gg_path_cheat,
    gg_path_jp_bios,
    gg_path_rom,
    gg_path_savestate,
    gg_path_sram,
    gg_use_bios,
    language_file,
    ntsc_filter,
    recent_lock,
    save_slot,
    sg_path_cheat,
    sg_path_rom,
    sg_path_savestate,
    sg_path_sram,
    show_fps,
    sms_audio_frequency,
    sms_disable_3d,
    sms_joypad_1_a,
    sms_joypad_1_b,
    sms_joypad_1_down,
    sms_joypad_1_left,
    sms_joypad_1_right,
    sms_joypad_1_start,
    sms_joypad_1_up,
    sms_joypad_2_a,
    sms_joypad_2_b,
    sms_joypad_2_down,
    sms_joypad_2_left,
    sms_joypad_2_right,
    sms_joypad_2_start,
    sms_joypad_2_up,
    sms_lightgun_1_trigger,
    sms_lightgun_1_x,
    sms_lightgun_1_y,
    sms_lightgun_2_trigger,
    sms_lightgun_2_x,
    sms_lightgun_2_y,
    sms_paddle_1_a,
    sms_paddle_1_x,
    sms_paddle_2_a,
    sms_paddle_2_x,
    sms_path_cheat,
    sms_path_jp_bios,
    sms_path_rom,
    sms_path_savestate,
    sms_path_sram,
    sms_path_us_bios,
    sms_pause_pause,
    sms_port_1,
    sms_port_2,
    sms_revision,
    sms_sports_pad_1_a,
    sms_sports_pad_1_b,
    sms_sports_pad_1_x,
    sms_sports_pad_1_y,
    sms_sports_pad_2_a,
    sms_sports_pad_2_b,
    sms_sports_pad_2_x,
    sms_sports_pad_2_y,
    sms_terebi_1_trigger,
    sms_terebi_1_x,
    sms_terebi_1_y,
    sms_use_bios,
    sms_use_fm,
    speed_0,
    speed_select,
    video_aspect_correct,
    video_brightness,
    video_contrast,
    video_filter_hw,
    video_filter_sw,
    video_gamma,
    video_mode_fullscreen,
    video_mode_window,
    video_region,
    video_scanline_intensity,
    video_scanlines,
    video_vsync,
};

}  // namespace setting
