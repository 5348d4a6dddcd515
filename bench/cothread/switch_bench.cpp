// One iteration is a switch pair: host to a co-thread and back, the pattern of
// every catch-up of a chip by the CPU.
#include <benchmark/benchmark.h>

#include "lib/cothread/cothread.h"

namespace {

cothread_t host;

void bounce() {
  for (;;) cothread_switch(host);
}

void BM_SwitchPair(benchmark::State& state) {
  host = cothread_active();
  cothread_t partner = cothread_create(262144, bounce);
  for (auto _ : state) cothread_switch(partner);
  cothread_delete(partner);
}
BENCHMARK(BM_SwitchPair);

void BM_CreateDelete(benchmark::State& state) {
  for (auto _ : state) cothread_delete(cothread_create(262144, bounce));
}
BENCHMARK(BM_CreateDelete);

}  // namespace
