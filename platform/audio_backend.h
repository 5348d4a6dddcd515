// What SDL's audio back ends need of the host around them, asked by the
// sound service, the rings and the reopener alike: whether a back end may
// start now, what its server's client library reads from the environment,
// and the stream a ring asks of it.
#pragma once

// What a back end's server makes of a ring's stream, in frames: the device
// period to ask for, and how much the server keeps queued beyond the cursor
// on average.
struct StreamShape {
  unsigned period;
  unsigned held;
};

namespace audio_backend {

// Whether SDL's back end `driver` (nullptr: the one SDL would choose) may be
// started now. For the caller that starts it, under the reopener's lock.
bool can_start(const char* driver);
// Sets what the sound server's client library takes from the environment,
// before a back end starts.
void prepare_environment();
// For SDL's back end `driver` at `rate` frames a second.
StreamShape stream_shape(const char* driver, unsigned rate);

}  // namespace audio_backend
