/*
 * Drives the emulator's single global instance for the hash tests and reduces its output to
 * hashes. A Run's constructor parses both port scripts, hooks the static callbacks, applies the
 * region, FM and port devices, loads the image by system and powers on; the destructor unloads and
 * unhooks. The callbacks reach the current Run through `live`, so only one Run may exist at a
 * time. Each frame and sample is folded into its screen's or source's hash and kept in a list, and
 * hashes() adds a state hash.
 */
#include "tests/program_hashes/unit_run.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

#include "core/emulator.h"
#include "core/system.h"
#include "devkit/headless/frame_image.h"

namespace unit_run {

namespace {

// Set by the constructor and cleared by the destructor; every callback returns early while it is
// null.
Run* live = nullptr;

std::uint64_t bytes_hash(std::uint64_t hash, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

// A linked Game Gear has no save image: what both units hold stands for it.
std::uint64_t memories_hash(const System& unit, std::uint64_t hash) {
  hash = bytes_hash(hash, unit.work_ram.data, unit.work_ram.size());
  hash = bytes_hash(hash, unit.video_ram.data, unit.video_ram.size());
  return bytes_hash(hash, unit.sg_ram.data, unit.sg_ram.size());
}

// The save image's time stamp (bytes 4-11) changes with the clock.
constexpr std::size_t kStampFirst = 4;
// save() zeroes these bytes, so two saves of the same moment compare equal.
constexpr std::size_t kStampEnd = 12;

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file gives an empty vector, which callers treat as no image.
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Prints in the same literal form the case tables use, so a changed value can be pasted in.
void PrintTo(const Hashes& h, std::ostream* out) {
  *out << std::hex << "{{0x" << h.frames[0] << "ull, 0x" << h.frames[1] << "ull}, {0x" << h.samples[0] << "ull, 0x"
       << h.samples[1] << "ull, 0x" << h.samples[2] << "ull}, 0x" << h.state << "ull}" << std::dec;
}

Run::Run(std::vector<std::uint8_t> image, const Setup& setup) : image_(std::move(image)), setup_(setup) {
  for (int port = 0; port < 2; ++port) scripts_[port] = *headless::InputScript::parse(setup_.scripts[port]);
  live = this;
  Emulator::set_video_callback(video);
  Emulator::set_audio_callback(audio);
  Emulator::set_input_callback(input);
  Emulator::set_poll_callback(nullptr);
  Emulator::set_region(setup_.region);
  Emulator::set_fm(setup_.fm);
  Emulator::set_port_device(0, setup_.devices[0]);
  Emulator::set_port_device(1, setup_.devices[1]);
  const std::uint32_t size = std::uint32_t(image_.size());
  // Only the Game Gear loader takes the load mode; any system other than Game Gear or SG-1000
  // loads as a Master System.
  switch (setup_.system) {
    case SystemType::GameGear: Emulator::load_gg(image_.data(), size, setup_.mode); break;
    case SystemType::Sg1000: Emulator::load_sg1000(image_.data(), size); break;
    default: Emulator::load_sms(image_.data(), size); break;
  }
  Emulator::power();
}

Run::~Run() {
  Emulator::unload();
  // FM is switched off so that a later Run without it does not inherit it.
  Emulator::set_fm(false);
  Emulator::set_video_callback(nullptr);
  Emulator::set_audio_callback(nullptr);
  Emulator::set_input_callback(nullptr);
  live = nullptr;
}

void Run::frames(long count) {
  // frame_ keeps counting across calls, and the input scripts are read at that frame number.
  for (long i = 0; i < count; ++i, ++frame_) Emulator::run_frame();
}

Hashes Run::hashes() const {
  Hashes h{{frames_[0], frames_[1]}, {samples_[0], samples_[1], samples_[2]}, kStart};
  const std::vector<std::uint8_t> state = save();
  // save() returns nothing when the capacity is zero or saving fails; in that case both units'
  // memories stand in, unit 1 first.
  if (!state.empty())
    h.state = bytes_hash(kStart, state.data(), state.size());
  else
    h.state = memories_hash(System::unit2, memories_hash(System::unit1, kStart));
  return h;
}

std::vector<std::uint8_t> Run::save() const {
  std::vector<std::uint8_t> state(Emulator::state_capacity());
  std::uint32_t length = 0;
  if (state.empty() || Emulator::save_state(state.data(), std::uint32_t(state.size()), length) != StateSave::Saved)
    return {};
  state.resize(length);
  std::fill(state.begin() + kStampFirst, state.begin() + kStampEnd, 0);
  return state;
}

bool Run::load(const std::vector<std::uint8_t>& image, long frame) {
  // frame_ is set before the load, and even when the load fails, so input resumes at the saved
  // frame number.
  frame_ = frame;
  return Emulator::load_state(image.data(), std::uint32_t(image.size()));
}

void Run::video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int screen) {
  if (!live || screen < 0 || screen > 1) return;
  std::uint64_t hash = headless::frame_hash(pixels, std::size_t(width) * height);
  // As in the program table: a 160 x 144 frame folds 160144 after its pixel hash, then the format.
  hash = fold(fold(hash, width * 1000u + height), std::uint64_t(format));
  live->frames_[screen] = fold(live->frames_[screen], hash);
  // Only screen 0 feeds the frame list that the reload tests compare.
  if (screen == 0) live->frame_list_.push_back(hash);
}

void Run::audio(std::int32_t left, std::int32_t right, int source) {
  if (!live || source < 0 || source > 2) return;
  // Left fills the high 32 bits and right the low: left -1 and right 2 fold as 0xFFFFFFFF00000002.
  live->samples_[source] =
      fold(live->samples_[source], std::uint64_t(std::uint32_t(left)) << 32 | std::uint32_t(right));
  live->sample_list_.insert(live->sample_list_.end(), {source, left, right});
}

std::int16_t Run::input(int port, int device, int id) {
  if (!live) return 0;
  const long frame = live->frame_;
  // The console's pause button is asked for on port 2.
  if (device == DeviceKind::Pause) return (live->scripts_[0].buttons(frame) >> InputId::Pause) & 1;
  if (port < 0 || port > 1) return 0;
  const std::uint16_t held = live->scripts_[port].buttons(frame);
  switch (id) {
    // Motion a frame: back and forth across the screen, at two rates.
    case InputId::XAxis: return std::int16_t((frame / 50) % 2 ? -5 : 5);
    case InputId::YAxis: return std::int16_t((frame / 35) % 2 ? -4 : 4);
    case InputId::Trigger: return (held >> InputId::A) & 1;
    // Buttons below XAxis come from the script's bits; any other id reads 0.
    default: return id < InputId::XAxis && ((held >> id) & 1);
  }
}

std::vector<std::uint8_t> fixture(const std::string& name, std::size_t size) {
  std::vector<std::uint8_t> image = read_file(std::string(VANTREL_FIXTURES) + "/" + name + ".bin");
  if (image.empty()) return image;
  const std::size_t program = image.size();
  image.resize(std::max(program, size));
  // Each padding byte is its offset >> 14, so each 16 KiB bank past the program holds its bank
  // number: 0x4000-0x7FFF get 1.
  for (std::size_t at = program; at < image.size(); ++at) image[at] = std::uint8_t(at >> 14);
  return image;
}

std::vector<std::uint8_t> testrom(const std::string& file) {
  return read_file(std::string(VANTREL_TESTROMS) + "/" + file);
}

}  // namespace unit_run
