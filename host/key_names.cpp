/*
 * Turns an input code into a key's display name through a table built at compile time. The table
 * is indexed by the keyboard's scan code, with 256 added for keys behind the E0 prefix.
 * key_display_name moves the code onto that index and swaps the two indices whose Pause and Num
 * Lock meanings are reversed. It answers two numpad keys with names of its own and returns an
 * empty string for any slot the table leaves unset.
 */
#include "host/key_names.h"

#include <array>
#include <string_view>

namespace {

// Names by scan code as the keyboard sends it, plus 256 for keys behind the
// E0 prefix. Scan code 0x45 alone is Pause and with the prefix Num Lock,
// the other way round from the input codes (which the lookup swaps back).
constexpr std::size_t kNames = 512;

// Slots not assigned below stay empty string_views, which the lookup turns into an empty name.
// Being constexpr, the whole table is filled at compile time.
constexpr std::array<std::string_view, kNames> make_names() {
  // clang-format off
  std::array<std::string_view, kNames> n{};
  n[0x01] = "Esc";
  n[0x02] = "1"; n[0x03] = "2"; n[0x04] = "3"; n[0x05] = "4"; n[0x06] = "5";
  n[0x07] = "6"; n[0x08] = "7"; n[0x09] = "8"; n[0x0A] = "9"; n[0x0B] = "0";
  n[0x0C] = "-"; n[0x0D] = "="; n[0x0E] = "Backspace"; n[0x0F] = "Tab";
  n[0x10] = "Q"; n[0x11] = "W"; n[0x12] = "E"; n[0x13] = "R"; n[0x14] = "T";
  n[0x15] = "Y"; n[0x16] = "U"; n[0x17] = "I"; n[0x18] = "O"; n[0x19] = "P";
  n[0x1A] = "["; n[0x1B] = "]"; n[0x1C] = "Enter"; n[0x1D] = "Ctrl";
  n[0x1E] = "A"; n[0x1F] = "S"; n[0x20] = "D"; n[0x21] = "F"; n[0x22] = "G";
  n[0x23] = "H"; n[0x24] = "J"; n[0x25] = "K"; n[0x26] = "L";
  n[0x27] = ";"; n[0x28] = "'"; n[0x29] = "`"; n[0x2A] = "Shift"; n[0x2B] = "\\";
  n[0x2C] = "Z"; n[0x2D] = "X"; n[0x2E] = "C"; n[0x2F] = "V"; n[0x30] = "B";
  n[0x31] = "N"; n[0x32] = "M"; n[0x33] = ","; n[0x34] = "."; n[0x35] = "/";
  n[0x36] = "Right Shift"; n[0x37] = "Num *"; n[0x38] = "Alt"; n[0x39] = "Space";
  n[0x3A] = "Caps Lock";
  n[0x3B] = "F1"; n[0x3C] = "F2"; n[0x3D] = "F3"; n[0x3E] = "F4"; n[0x3F] = "F5";
  n[0x40] = "F6"; n[0x41] = "F7"; n[0x42] = "F8"; n[0x43] = "F9"; n[0x44] = "F10";
  n[0x45] = "Pause"; n[0x46] = "Scroll Lock";
  n[0x47] = "Num 7"; n[0x48] = "Num 8"; n[0x49] = "Num 9"; n[0x4A] = "Num -";
  n[0x4B] = "Num 4"; n[0x4C] = "Num 5"; n[0x4D] = "Num 6"; n[0x4E] = "Num +";
  n[0x4F] = "Num 1"; n[0x50] = "Num 2"; n[0x51] = "Num 3"; n[0x52] = "Num 0";
  n[0x53] = "Num Del"; n[0x54] = "Sys Req"; n[0x56] = "< >";
  n[0x57] = "F11"; n[0x58] = "F12";
  n[0x64] = "F13"; n[0x65] = "F14"; n[0x66] = "F15";
  n[0x70] = "Kana"; n[0x73] = "Ro"; n[0x79] = "Convert"; n[0x7B] = "No Convert";
  n[0x7D] = "Yen";
  constexpr std::size_t E = 0x100;  // behind the E0 prefix
  n[E + 0x10] = "Previous Track"; n[E + 0x19] = "Next Track";
  n[E + 0x0D] = "Num ="; n[E + 0x1C] = "Num Enter"; n[E + 0x1D] = "Right Ctrl";
  n[E + 0x20] = "Mute"; n[E + 0x21] = "Calculator"; n[E + 0x22] = "Play/Pause";
  n[E + 0x24] = "Media Stop"; n[E + 0x2E] = "Volume Down"; n[E + 0x30] = "Volume Up";
  n[E + 0x32] = "Web Home"; n[E + 0x33] = "Num ,"; n[E + 0x35] = "Num /";
  n[E + 0x37] = "Prnt Scrn"; n[E + 0x38] = "Right Alt"; n[E + 0x45] = "Num Lock";
  n[E + 0x47] = "Home"; n[E + 0x48] = "Up"; n[E + 0x49] = "Page Up";
  n[E + 0x4B] = "Left"; n[E + 0x4D] = "Right"; n[E + 0x4F] = "End";
  n[E + 0x50] = "Down"; n[E + 0x51] = "Page Down"; n[E + 0x52] = "Insert";
  n[E + 0x53] = "Delete"; n[E + 0x5B] = "Left Windows"; n[E + 0x5C] = "Right Windows";
  n[E + 0x5D] = "Application"; n[E + 0x5E] = "Power"; n[E + 0x5F] = "Sleep";
  n[E + 0x63] = "Wake";
  // clang-format on
  return n;
}

constexpr auto kKeyNames = make_names();

}  // namespace

std::string key_display_name(InputCode code) {
  // Extended codes (128-255) move up by 128: bit 8 becomes the prefix flag.
  unsigned key = code + (code & 0x80u);
  // Worked example: code 69 is swapped to 325 and reads Num Lock, while code 197 first becomes 197
  // + 128 = 325, is swapped to 69 and reads Pause.
  if (key == 69)
    key = 325;
  else if (key == 325)
    key = 69;
  // 309 is 0x100 + 0x35 and 55 is 0x37, the table's Num / and Num * slots. These two are answered
  // here, so they read differently from their table entries.
  if (key == 309) return "/ (Numpad)";
  if (key == 55) return "* (Numpad)";
  // A code up to 255 lands below 384, so the bound only guards the array. An unset slot yields an
  // empty string.
  return key < kNames ? std::string(kKeyNames[key]) : std::string();
}
