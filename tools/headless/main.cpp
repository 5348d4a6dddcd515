// vantrel_headless_run IMAGE [--system sms|gg|gg-sms|sg] [--region usa|japan|europe]
//   [--frames N] [--png FILE] [--every K] [--wav FILE] [--input SCRIPT] [--state FILE]
//   [--load-state FILE]
// vantrel_headless_run --help (or -h) prints the usage.
// Runs the image for N frames (default 600) and writes the last frame as a
// PNG; with --every K it writes the picture after every Kth frame, and after
// the last, as FILE with the count of frames run before its extension
// (FILE-00300.png after 300 frames); --state writes the save state after the
// run. --load-state loads a save state after power and runs the N frames
// from it, so that a state written after N frames and run for one more
// gives the picture of frame N + 1; a state the game does not take ends the
// run with status 1 and the reason. Prints the frames per second of the run.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "devkit/headless/session.h"
#include "devkit/png/png_file.h"
#include "lib/files/file_limits.h"
#include "tools/headless/wav_writer.h"

namespace {

const char usage_text[] =
    "usage: vantrel_headless_run IMAGE [--system sms|gg|gg-sms|sg] [--region usa|japan|europe]\n"
    "       [--frames N] [--png FILE] [--every K] [--wav FILE] [--input SCRIPT] [--state FILE]\n"
    "       [--load-state FILE]\n"
    "       vantrel_headless_run --help\n"
    "SCRIPT: 60-70:start,200:a+right (buttons up down left right a b start pause)\n";

int usage() {
  std::fputs(usage_text, stderr);
  return 2;
}

bool is_help(const std::string& argument) { return argument == "--help" || argument == "-h"; }

int help() {
  std::fputs(usage_text, stdout);
  return 0;
}

std::string numbered(const std::string& path, long frame) {
  const std::size_t dot = path.rfind('.');
  const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  const std::string ext = dot == std::string::npos ? ".png" : path.substr(dot);
  char number[24];
  std::snprintf(number, sizeof number, "-%05ld", frame);
  return stem + number + ext;
}

// The whole text as a count of at least 1, which must fit.
bool parse_count(const std::string& text, long& count) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  return error == std::errc() && stop == end && count >= 1;
}

bool write_state(const std::string& path) {
  std::vector<std::uint8_t> state(Emulator::state_capacity());
  std::uint32_t length = 0;
  if (state.empty() || Emulator::save_state(state.data(), std::uint32_t(state.size()), length) != StateSave::Saved)
    return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(state.data()), std::streamsize(length));
  return bool(out);
}

const char* refusal(int fit) {
  switch (fit) {
    case StateFit::OtherCartridge: return "it was made by another game";
    case StateFit::OtherConsole: return "it was made on another console";
    case StateFit::CutShort: return "it is cut short";
    case StateFit::NoStates: return "this game takes no states";
    default: return "it is damaged or of another version";
  }
}

// False, having said why, when the state cannot be read or does not load.
bool load_state(const std::string& path) {
  std::vector<std::uint8_t> state;
  std::string error;
  if (!headless::read_file(path, max_file_size, state, error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // read_file stops one byte past the program's limit, well within 32 bits.
  const int fit = Emulator::classify_state(state.data(), std::uint32_t(state.size()));
  if (fit != StateFit::Fits && fit != StateFit::Unrecorded) {
    std::fprintf(stderr, "cannot load the state %s: %s\n", path.c_str(), refusal(fit));
    return false;
  }
  if (!Emulator::load_state(state.data(), std::uint32_t(state.size()))) {
    std::fprintf(stderr, "cannot load the state %s: out of memory\n", path.c_str());
    return false;
  }
  return true;
}

int run(int argc, char** argv) {
  if (argc < 2) return usage();
  if (is_help(argv[1])) return help();
  std::string image = argv[1], png, wav, script_text, state, start_state;
  int system = SystemType::Sms, region = Region::Usa, mode = LoadMode::Normal;
  long frames = 600, every = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (is_help(option)) return help();
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (option == "--system") {
      if (value == "sms")
        system = SystemType::Sms;
      else if (value == "gg")
        system = SystemType::GameGear;
      else if (value == "gg-sms")
        system = SystemType::GameGear, mode = LoadMode::SmsMode;
      else if (value == "sg")
        system = SystemType::Sg1000;
      else
        return usage();
    } else if (option == "--region") {
      if (value == "usa")
        region = Region::Usa;
      else if (value == "japan")
        region = Region::Japan;
      else if (value == "europe")
        region = Region::Europe;
      else
        return usage();
    } else if (option == "--frames" || option == "--every") {
      if (!parse_count(value, option == "--frames" ? frames : every)) {
        std::fprintf(stderr, "%s wants a whole number from 1 up, not '%s'\n", option.c_str(), value.c_str());
        return usage();
      }
    } else if (option == "--png") {
      png = value;
    } else if (option == "--wav") {
      wav = value;
    } else if (option == "--input") {
      script_text = value;
    } else if (option == "--state") {
      state = value;
    } else if (option == "--load-state") {
      start_state = value;
    } else {
      return usage();
    }
  }

  headless::Session session;
  if (!script_text.empty()) {
    auto script = headless::InputScript::parse(script_text);
    if (!script) {
      std::fprintf(stderr, "cannot read the input script %s\n", script_text.c_str());
      return usage();
    }
    session.set_input(*script);
  }
  session.keep_samples(!wav.empty());
  std::string error;
  if (!session.load_file(image, system, region, mode, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", image.c_str(), error.c_str());
    return 1;
  }
  if (!start_state.empty() && !load_state(start_state)) return 1;

  const auto start = std::chrono::steady_clock::now();
  if (every > 0 && !png.empty()) {
    for (long run = 0; run < frames;) {
      const long step = std::min(every, frames - run);
      session.run_frames(step);
      run += step;
      const std::string path = numbered(png, run);
      if (!pngfile::write(path, session.last_frame().image())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } else {
    session.run_frames(frames);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const headless::Frame& last = session.last_frame();
  std::printf("%ld frames in %.3f s: %.1f frames/s; %ld frames sent, last %ux%u format %d\n", frames, seconds,
              seconds > 0 ? frames / seconds : 0.0, session.frames_sent(), last.width, last.height, last.format);
  if (!png.empty() && every <= 0 && !pngfile::write(png, last.image())) {
    std::fprintf(stderr, "cannot write %s\n", png.c_str());
    return 1;
  }
  if (!wav.empty() && !headless::write_wav(wav, session.samples(), 44100)) {
    std::fprintf(stderr, "cannot write %s\n", wav.c_str());
    return 1;
  }
  if (!state.empty() && !write_state(state)) {
    std::fprintf(stderr, "cannot write %s\n", state.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vantrel_headless_run: %s\n", failure.what());
    return 1;
  }
}
