// A private X server for the picture tests and benchmarks: windows of other
// programs running at the same time can never cover ours, and the screen is
// known.
#pragma once

#include <string>

#include <sys/types.h>

// Starts Xvfb on a free display number with a screen of `screen` (width x
// height x depth, 1920 x 1200 x 24 unless given) and points DISPLAY at it;
// stops it again when destroyed.
class PrivateXServer {
 public:
  explicit PrivateXServer(const char* screen = "1920x1200x24");
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool running() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  // The server goes at once, as one that crashed: its clients find their
  // connections broken.
  void crash();

 private:
  pid_t pid_ = -1;
  std::string name_;
};
