/*
 * Loads the library with dlopen and fills an OmbrelApi by looking up each name in OMBREL_FUNCTIONS
 * with dlsym, stopping at the first missing one.
 */
#include "devkit/ombrel_host/ombrel_api.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int ombrel_open(OmbrelApi* api, const char* path, char* error, unsigned capacity) {
  /* Zeroed first so a failed open leaves a null handle and null function pointers. */
  memset(api, 0, sizeof *api);
  /* RTLD_NOW resolves the library's symbols at load, so an unresolved one fails here rather than
     at a first call. */
  api->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!api->handle) {
    snprintf(error, capacity, "%s", dlerror());
    return 0;
  }
  /* POSIX guarantees a data pointer from dlsym converts to a function pointer. */
#define OMBREL_RESOLVE(result, name, parameters)            \
  *(void**)(&api->name) = dlsym(api->handle, #name);        \
  if (!api->name) {                                         \
    snprintf(error, capacity, "%s is not exported", #name); \
    ombrel_close(api);                                      \
    return 0;                                               \
  }
  OMBREL_FUNCTIONS(OMBREL_RESOLVE)
#undef OMBREL_RESOLVE
  return 1;
}

void ombrel_close(OmbrelApi* api) {
  if (api->handle) dlclose(api->handle);
  /* Cleared after closing, so a second call does nothing. */
  memset(api, 0, sizeof *api);
}
