// Co-threads over our own register-swap routine (cothread_swap.S). Stacks are
// private anonymous mappings with an inaccessible guard page below, so a
// runaway recursion faults instead of overwriting a neighbour.
#include "lib/cothread/cothread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_ASAN 1
#endif
#endif
#ifdef VANTREL_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace {

struct Cothread {
  void* sp = nullptr;  // saved while the co-thread is not running
  void (*entry)() = nullptr;
  void* map = nullptr;
  std::size_t map_size = 0;
  const void* stack_low = nullptr;  // the usable stack, for the sanitizer
  std::size_t stack_size = 0;
  void* fake_stack = nullptr;  // the sanitizer's per-co-thread save slot
  unsigned valgrind_id = 0;
};

// Everything runs on one operating-system thread, so plain statics do.
Cothread host_record;
Cothread* running = nullptr;
Cothread* previous = nullptr;

Cothread* current() {
  if (!running) running = &host_record;
  return running;
}

// Tells the sanitizer which stack the code is about to run on.
void begin_switch([[maybe_unused]] Cothread* from, [[maybe_unused]] Cothread* to) {
#ifdef VANTREL_ASAN
  __sanitizer_start_switch_fiber(&from->fake_stack, to->stack_low, to->stack_size);
#endif
}

// Runs first on the stack just entered; learns the host stack's bounds the
// first time the host is left.
void end_switch([[maybe_unused]] Cothread* self) {
#ifdef VANTREL_ASAN
  const void* low = nullptr;
  std::size_t size = 0;
  __sanitizer_finish_switch_fiber(self->fake_stack, &low, &size);
  if (previous && !previous->stack_low) {
    previous->stack_low = low;
    previous->stack_size = size;
  }
#endif
}

}  // namespace

extern "C" {
__attribute__((visibility("hidden"))) void vantrel_cothread_swap(void** save_sp, void* load_sp);
__attribute__((visibility("hidden"))) void vantrel_cothread_boot();
[[noreturn]] __attribute__((visibility("hidden"))) void vantrel_cothread_start(Cothread* self);
}

void vantrel_cothread_start(Cothread* self) {
  end_switch(self);
  self->entry();
  std::fputs("cothread: an entry function returned\n", stderr);
  std::abort();
}

cothread_t cothread_active() { return current(); }

cothread_t cothread_create(std::size_t size, void (*entry)()) {
  current();
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (size > (std::size_t{1} << 40)) return nullptr;  // no address space holds it
  const std::size_t usable = (size + 256) & ~std::size_t{15};
  const std::size_t stack_bytes = (usable + page - 1) / page * page;
  auto* record = new (std::nothrow) Cothread;
  if (!record) return nullptr;
  record->map_size = page + stack_bytes;
  record->map = mmap(nullptr, record->map_size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (record->map == MAP_FAILED || mprotect(record->map, page, PROT_NONE) != 0) {
    if (record->map != MAP_FAILED) munmap(record->map, record->map_size);
    delete record;
    return nullptr;
  }
  auto* low = static_cast<std::uint8_t*>(record->map) + page;
  record->stack_low = low;
  record->stack_size = stack_bytes;
  record->entry = entry;
#ifdef VALGRIND_STACK_REGISTER
  record->valgrind_id = VALGRIND_STACK_REGISTER(low, low + stack_bytes);
#endif
  // The frame the swap routine pops: r15, r14, r13, r12, rbx (the record),
  // rbp, then the return address; two empty words above it leave the boot
  // routine's stack pointer 16-byte aligned, as a call site has it.
  auto** top = reinterpret_cast<void**>(low + stack_bytes);
  void** frame = top - 9;
  for (int i = 0; i < 9; ++i) frame[i] = nullptr;
  frame[4] = record;
  frame[6] = reinterpret_cast<void*>(&vantrel_cothread_boot);
  record->sp = frame;
  return record;
}

void cothread_switch(cothread_t thread) {
  Cothread* from = current();
  auto* to = static_cast<Cothread*>(thread);
  if (to == from) return;
  previous = from;
  running = to;
  begin_switch(from, to);
  vantrel_cothread_swap(&from->sp, to->sp);
  end_switch(from);
}

void cothread_delete(cothread_t thread) {
  auto* record = static_cast<Cothread*>(thread);
  if (!record || record == current() || record == &host_record) return;
#ifdef VALGRIND_STACK_DEREGISTER
  VALGRIND_STACK_DEREGISTER(record->valgrind_id);
#endif
#ifdef VANTREL_ASAN
  // A co-thread deleted while suspended never returns from its frames, so the
  // sanitizer's guards around their locals would outlive the mapping and be
  // taken for overflows on whatever stack is mapped there next.
  __asan_unpoison_memory_region(record->stack_low, record->stack_size);
#endif
  munmap(record->map, record->map_size);
  delete record;
}
