// Cooperative co-threads on one operating-system thread: each has its own
// stack and keeps running until it switches to another explicitly.
#pragma once

#include <cstddef>

using cothread_t = void*;

extern "C" {

// The running co-thread; the calling thread gets a handle on first use.
cothread_t cothread_active();

// A co-thread whose first switch calls `entry` on a fresh stack of `size`
// bytes (plus 256, rounded down to 16). Null when the stack cannot be had.
// An entry that returns stops the program.
cothread_t cothread_create(std::size_t size, void (*entry)());

// Saves the running co-thread and resumes `thread` where it last left off.
void cothread_switch(cothread_t thread);

// Frees a co-thread that is not running; null is ignored.
void cothread_delete(cothread_t thread);
}
