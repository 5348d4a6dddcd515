// The library loaded afresh for each test through dlopen, as a host sees it,
// with a window of its own on the X display to draw into.
#pragma once

// gtest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devkit/ombrel_host/ombrel_api.h"

inline std::vector<std::uint8_t> read_rom(const std::string& name) {
  std::FILE* f = std::fopen((std::string(VANTREL_TESTROMS "/sms/") + name).c_str(), "rb");
  std::vector<std::uint8_t> data;
  if (!f) return data;
  for (int c; (c = std::fgetc(f)) != EOF;) data.push_back(std::uint8_t(c));
  std::fclose(f);
  return data;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char error[256];
    ASSERT_TRUE(ombrel_open(&api, OMBREL_LIBRARY, error, sizeof error)) << error;
  }
  void TearDown() override {
    ombrel_close(&api);
    if (window_) XDestroyWindow(display_, window_);
    if (display_) XCloseDisplay(display_);
  }

  // A mapped window of the picture's size; null without an X display.
  void* open_window(int width = 284, int height = 242) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return nullptr;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x808080;
    a.event_mask = StructureNotifyMask;
    window_ =
        XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    XMapRaised(display_, window_);
    XEvent e;
    do XNextEvent(display_, &e);
    while (e.type != MapNotify);
    width_ = width;
    height_ = height;
    return reinterpret_cast<void*>(std::uintptr_t(window_));
  }
  // 0xRRGGBB of one pixel of the window.
  std::uint32_t pixel(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    const std::uint32_t p = std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }
  // Runs a cartridge from the first frame on.
  void run(const std::vector<std::uint8_t>& rom, int mapper, int frames) {
    image_ = rom;
    api.setCartMemory(image_.data(), int(image_.size()), nullptr, 0, nullptr, 0);
    api.map(mapper, 0, 1);
    api.power();
    enter(frames);
  }
  void enter(int frames) {
    for (int i = 0; i < frames; ++i) api.enter();
  }

  OmbrelApi api{};
  Display* display_ = nullptr;
  Window window_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> image_;
};
