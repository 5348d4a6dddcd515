/*
 * Runs a private PulseAudio main loop for one connection attempt and one server-info query, and
 * turns the outcome into a PulseServer value within the time allowed. A failed connection or
 * context gives Absent, and an answer gives one of the sink cases. Reaching the deadline or a
 * main-loop error leaves Unanswered. Everything created here is released before returning.
 */
#include "platform/pulse_probe.h"

#include <pulse/pulseaudio.h>

namespace {

struct Probe {
  bool answered = false;
  bool has_sink = false;
};

void server_info(pa_context*, const pa_server_info* info, void* data) {
  auto* probe = static_cast<Probe*>(data);
  probe->answered = true;
  // A null info still counts as an answer, one without a sink.
  probe->has_sink = info != nullptr && info->default_sink_name != nullptr && info->default_sink_name[0] != '\0';
}

}  // namespace

PulseServer probe_pulse_server(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return PulseServer::Unanswered;
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Vantrel sound probe");
  PulseServer result = PulseServer::Unanswered;
  Probe probe;
  pa_operation* operation = nullptr;
  // Never spawns a server: the probe only looks.
  if (context == nullptr || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    result = PulseServer::Absent;
  } else {
    // Each step waits no longer than what is left of the time allowed.
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        result = PulseServer::Absent;
        break;
      }
      // The query is sent once, the first time the context is ready.
      if (state == PA_CONTEXT_READY && operation == nullptr)
        operation = pa_context_get_server_info(context, server_info, &probe);
      if (probe.answered) {
        result = probe.has_sink ? PulseServer::WithSink : PulseServer::WithoutSink;
        break;
      }
      // The time left, in the microseconds that pa_mainloop_prepare takes, bounds each wait. At or
      // past the deadline the loop stops, and the result stays Unanswered.
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
      if (left.count() <= 0 || pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 ||
          pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
        break;
    }
  }
  // Cancelling keeps the callback from writing into probe after this function has returned.
  if (operation != nullptr) {
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
  }
  if (context != nullptr) {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  pa_mainloop_free(loop);
  return result;
}
