// Asks the PulseAudio server the process would reach (PipeWire's PulseAudio
// face too) whether it has a default sink, without starting one.
#pragma once

#include <chrono>

enum class PulseServer {
  Absent,       // nothing listens: a client's connection fails at once
  WithoutSink,  // it answers, with no default sink (none left, or not yet)
  WithSink,     // it answers, with a default sink
  Unanswered,   // no answer in time (a server starting, or hung)
};

PulseServer probe_pulse_server(std::chrono::milliseconds timeout);
