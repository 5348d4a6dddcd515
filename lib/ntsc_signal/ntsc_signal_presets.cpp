// The three connections the host offers. Hue, saturation, contrast,
// brightness and gamma stay neutral in all three.
#include "lib/ntsc_signal/ntsc_signal.h"

//                                          hue sat con bri sharp gam res   art fri bleed
const ntsc_signal_params ntsc_signal_composite{0, 0, 0, 0, 0, 0, 0.25, 0, 0, 0, nullptr, nullptr};
const ntsc_signal_params ntsc_signal_svideo{0, 0, 0, 0, 0, 0, 0.25, -1, -1, 0, nullptr, nullptr};
const ntsc_signal_params ntsc_signal_rgb{0, 0, 0, 0, 0.2, 0, 0.7, -1, -1, -1, nullptr, nullptr};
