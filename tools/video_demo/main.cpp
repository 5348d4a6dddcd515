// Opens a window and shows a test card through the picture driver, for a
// person to look at (not part of the program).
//
//   video_demo [--size=WxH] [--linear] [--scanlines=PERCENT] [--message=TEXT]
//              [--error] [--frames=N --screenshot=FILE.png]
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "devkit/screenshot/screenshot.h"
#include "frontend/main_window/canvas.h"
#include "host/dvideo.h"
#include "tools/video_demo/test_card.h"

namespace {

// Command-line settings filled by parse; each field keeps its default when its option is absent.
struct Options {
  int width = 768, height = 576;
  bool linear = false;
  unsigned scanlines = 0;
  std::string message = "Vantrel video demo";
  bool error = false;
  unsigned frames = 0;  // 0: run until the window closes
  std::string screenshot;
};

// Any argument that is not one of the listed forms, or a final width or height not above zero,
// makes it return false.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Gives the text after name when arg starts with it, else null: "--size=640x480" yields
    // "640x480".
    auto value = [arg](const char* name) -> const char* {
      size_t n = std::strlen(name);
      return std::strncmp(arg, name, n) == 0 ? arg + n : nullptr;
    };
    // sscanf leaves unread fields alone, so "--size=640" changes only the width.
    if (const char* v = value("--size="))
      std::sscanf(v, "%dx%d", &options.width, &options.height);
    else if (std::strcmp(arg, "--linear") == 0)
      options.linear = true;
    else if (const char* v = value("--scanlines="))
      options.scanlines = unsigned(std::atoi(v));
    else if (const char* v = value("--message="))
      options.message = v;
    else if (std::strcmp(arg, "--error") == 0)
      options.error = true;
    else if (const char* v = value("--frames="))
      options.frames = unsigned(std::atoi(v));
    else if (const char* v = value("--screenshot="))
      options.screenshot = v;
    else
      return false;
  }
  return options.width > 0 && options.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: video_demo [--size=WxH] [--linear] [--scanlines=PERCENT] [--message=TEXT] "
                 "[--error] [--frames=N --screenshot=FILE.png]\n");
    return 2;
  }
  QWidget top;
  top.setWindowTitle("Vantrel video demo");
  top.setFixedSize(options.width, options.height);
  Canvas canvas(nullptr, &top);
  canvas.setGeometry(0, 0, options.width, options.height);
  top.show();
  app.processEvents();

  DVideo video;
  try {
    // The driver fails by throwing a C string, which is printed here as is.
    video.create(canvas.native_window(), options.width, options.height, true, false);
  } catch (const char* key) {
    std::fprintf(stderr, "video_demo: %s\n", key);
    return 1;
  }
  video.set_aspect(false);
  video.set_filter(options.linear ? 1 : 0);
  video.set_scanlines(options.scanlines > 0, options.scanlines);
  video.set_show_counter(true);
  video.show_message(options.message, 90, options.error);

  // frame counts timer ticks; this_second counts the frames presented since the calendar second
  // last changed.
  unsigned frame = 0, this_second = 0;
  time_t second = time(nullptr);
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    uint32_t* pixels;
    int pitch;
    if (video.lock(pixels, pitch, card_width, card_height)) {
      for (int y = 0; y <= card_height; ++y)
        for (int x = 0; x <= card_width; ++x)
          pixels[size_t(y) * size_t(pitch / 4) + size_t(x)] =
              test_card(x < card_width ? x : card_width - 1, y < card_height ? y : card_height - 1, frame);
      video.unlock();
      video.present();
      ++this_second;
    }
    // time() moves in whole seconds, so the counter shows the frames presented in the last second;
    // the first value may cover only part of one.
    if (time(nullptr) != second) {
      second = time(nullptr);
      video.set_counter(this_second);
      this_second = 0;
    }
    // frame is incremented before the check, so --frames=3 saves and quits on the third tick; with
    // 0 the check does not match as the count climbs from 1.
    if (++frame == options.frames) {
      if (!options.screenshot.empty() && !save_window_png(top.winId(), options.screenshot))
        std::fprintf(stderr, "video_demo: cannot write %s\n", options.screenshot.c_str());
      app.quit();
    }
  });
  // At 16 ms a tick, the counter can read at most about 62.
  timer.start(16);
  return app.exec();
}
