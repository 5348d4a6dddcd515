/*
 * Translates an X keyboard key name into a scan code by a linear search of a fixed table of name
 * and code pairs, grouped by keyboard region. Several names share one code, so the table cannot be
 * turned around into a single name for each code. The table is built at compile time and never
 * changes.
 */
#include "platform/input_scan_codes.h"

#include <array>
#include <utility>

namespace {

using Entry = std::pair<std::string_view, unsigned char>;

// clang-format off
constexpr auto kKeys = std::to_array<Entry>({
    // Main block, row by row.
    {"ESC", 0x01},  {"AE01", 0x02}, {"AE02", 0x03}, {"AE03", 0x04}, {"AE04", 0x05},
    {"AE05", 0x06}, {"AE06", 0x07}, {"AE07", 0x08}, {"AE08", 0x09}, {"AE09", 0x0A},
    {"AE10", 0x0B}, {"AE11", 0x0C}, {"AE12", 0x0D}, {"BKSP", 0x0E}, {"TAB", 0x0F},
    {"AD01", 0x10}, {"AD02", 0x11}, {"AD03", 0x12}, {"AD04", 0x13}, {"AD05", 0x14},
    {"AD06", 0x15}, {"AD07", 0x16}, {"AD08", 0x17}, {"AD09", 0x18}, {"AD10", 0x19},
    {"AD11", 0x1A}, {"AD12", 0x1B}, {"RTRN", 0x1C}, {"LCTL", 0x1D}, {"AC01", 0x1E},
    {"AC02", 0x1F}, {"AC03", 0x20}, {"AC04", 0x21}, {"AC05", 0x22}, {"AC06", 0x23},
    {"AC07", 0x24}, {"AC08", 0x25}, {"AC09", 0x26}, {"AC10", 0x27}, {"AC11", 0x28},
    {"TLDE", 0x29}, {"LFSH", 0x2A}, {"BKSL", 0x2B}, {"AC12", 0x2B}, {"AB01", 0x2C},
    {"AB02", 0x2D}, {"AB03", 0x2E}, {"AB04", 0x2F}, {"AB05", 0x30}, {"AB06", 0x31},
    {"AB07", 0x32}, {"AB08", 0x33}, {"AB09", 0x34}, {"AB10", 0x35}, {"RTSH", 0x36},
    {"KPMU", 0x37}, {"LALT", 0x38}, {"SPCE", 0x39}, {"CAPS", 0x3A},
    // Function keys.
    {"FK01", 0x3B}, {"FK02", 0x3C}, {"FK03", 0x3D}, {"FK04", 0x3E}, {"FK05", 0x3F},
    {"FK06", 0x40}, {"FK07", 0x41}, {"FK08", 0x42}, {"FK09", 0x43}, {"FK10", 0x44},
    {"FK11", 0x57}, {"FK12", 0x58}, {"FK13", 0x64}, {"FK14", 0x65}, {"FK15", 0x66},
    // Locks and the keypad.
    {"NMLK", 0x45}, {"SCLK", 0x46}, {"KP7", 0x47},  {"KP8", 0x48},  {"KP9", 0x49},
    {"KPSU", 0x4A}, {"KP4", 0x4B},  {"KP5", 0x4C},  {"KP6", 0x4D},  {"KPAD", 0x4E},
    {"KP1", 0x4F},  {"KP2", 0x50},  {"KP3", 0x51},  {"KP0", 0x52},  {"KPDL", 0x53},
    {"KPEQ", 0x8D}, {"KPEN", 0x9C}, {"KPDV", 0xB5}, {"KPCO", 0xB3}, {"JPCM", 0xB3},
    {"I129", 0xB3},
    // The 102nd key and the Japanese keys.
    {"LSGT", 0x56}, {"HKTG", 0x70}, {"AB11", 0x73}, {"HENK", 0x79}, {"MUHE", 0x7B},
    {"AE13", 0x7D},
    // Extended keys.
    {"RCTL", 0x9D}, {"PRSC", 0xB7}, {"SYRQ", 0xB7}, {"RALT", 0xB8}, {"PAUS", 0xC5},
    {"BRK", 0xC5},  {"HOME", 0xC7}, {"UP", 0xC8},   {"PGUP", 0xC9}, {"LEFT", 0xCB},
    {"RGHT", 0xCD}, {"END", 0xCF},  {"DOWN", 0xD0}, {"PGDN", 0xD1}, {"INS", 0xD2},
    {"DELE", 0xD3}, {"LWIN", 0xDB}, {"LMTA", 0xDB}, {"RWIN", 0xDC}, {"RMTA", 0xDC},
    {"COMP", 0xDD}, {"MENU", 0xDD}, {"POWR", 0xDE},
    // Media keys, named by their key codes in the evdev numbering.
    {"MUTE", 0xA0}, {"VOL-", 0xAE}, {"VOL+", 0xB0}, {"I148", 0xA1}, {"I150", 0xDF},
    {"I151", 0xE3}, {"I171", 0x99}, {"I172", 0xA2}, {"I173", 0x90}, {"I174", 0xA4},
    {"I180", 0xB2},
});
// clang-format on

}  // namespace

unsigned scan_code_for_key_name(std::string_view name) {
  // Names are compared exactly, case included, and the first matching entry wins. Each call walks
  // the table from the start, so a name that is not in it costs a walk through every entry.
  for (const Entry& e : kKeys)
    if (e.first == name) return e.second;
  // No entry in the table has code 0, so 0 is free to mean that the key has no scan code.
  return 0;
}
