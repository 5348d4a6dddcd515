// PC keyboard scan codes (set 1, extended keys as 128 + the code that follows
// the E0 prefix) for the X keyboard's key names, which name key positions
// whatever the layout and the server's key-code numbering.
#pragma once

#include <string_view>

// 0 when the key has no scan code.
unsigned scan_code_for_key_name(std::string_view xkb_name);
