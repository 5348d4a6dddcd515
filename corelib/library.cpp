#include "corelib/library.h"

#include <ctime>

#include "core/emulator.h"
#include "host/frame_present.h"
#include "host/sample_pack.h"

namespace {

void library_video_frame(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int) {
  library.video.set_counter(library.counter.count_frame(std::time(nullptr)));
  present_frame(library.colors, library.video, pixels, width, height, format);
}

// Only the console's sound chip: the library fits no FM unit and links no
// second console.
void library_audio_sample(std::int32_t left, std::int32_t right, int source) {
  if (source == 0) library.sound.write_sample(pack_sample(left, right));
}

std::int16_t library_input_state(int port, int device, int input) {
  return library.inputs.input_state(port, device, input);
}

}  // namespace

Library::Library() {
  colors.set_contrast(0);
  colors.set_brightness(0);
  colors.set_gamma(100);
  // No poll callback: enter() polls the input model itself before each frame.
  Emulator::set_video_callback(library_video_frame);
  Emulator::set_audio_callback(library_audio_sample);
  Emulator::set_input_callback(library_input_state);
}

Library library;
