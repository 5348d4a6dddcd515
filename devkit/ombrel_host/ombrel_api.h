/* The library's 32 functions reached at run time through dlopen and dlsym,
 * as a host that does not link it sees them. */
#ifndef OMBREL_API_H
#define OMBREL_API_H

#include "corelib/ombrel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every export once: result, name, parameters. */
#define OMBREL_FUNCTIONS(X)                                              \
  X(void, setHwnd, (void*))                                              \
  X(ombrel_bool, initVideo, (void*, int, int, ombrel_bool, ombrel_bool)) \
  X(ombrel_bool, initSound, (ombrel_bool, int, int, int))                \
  X(ombrel_bool, initInput, (void))                                      \
  X(void, updateColor, (int, int, int, int, unsigned char))              \
  X(void, setHWFilter, (int))                                            \
  X(void, setScanlines, (ombrel_bool, int))                              \
  X(void, setCounter, (ombrel_bool))                                     \
  X(void, setDisplayMes, (const char*, int, ombrel_bool))                \
  X(void, setCartMemory, (void*, int, void*, int, void*, int))           \
  X(void, map, (int, int, int))                                          \
  X(void, power, (void))                                                 \
  X(void, reset, (void))                                                 \
  X(void, enter, (void))                                                 \
  X(void, pauseAudio, (void))                                            \
  X(void, playAudio, (void))                                             \
  X(void, clearAudio, (void))                                            \
  X(void, clearVideo, (void))                                            \
  X(int, getInputDeviceIdList, (unsigned char*))                         \
  X(void, getInputDeviceName, (int, char*))                              \
  X(int, getInputDevicePort, (int))                                      \
  X(int, getInputDeviceObjectIdList, (int, unsigned char*))              \
  X(void, getInputDeviceObjectEntry, (int, int, char*))                  \
  X(void, updateInputMap, (int, int, int))                               \
  X(int, readInputMap, (int, int))                                       \
  X(void, unmapInput, (int))                                             \
  X(void, setInputPort, (int, int))                                      \
  X(void, captureReady, (int, int))                                      \
  X(ombrel_bool, isInputCapturing, (void))                               \
  X(void, endInputCapturing, (void))                                     \
  X(ombrel_bool, pollInput, (void))                                      \
  X(void, test, (void))

/* Turns one entry of the list into a function-pointer field: X(int, readInputMap, (int, int))
   becomes int(*readInputMap)(int, int);. The macro is undefined right after the struct so the name
   is free again. */
#define OMBREL_FIELD(result, name, parameters) result(*name) parameters;
/* Holds the handle from dlopen and one pointer per export, in the order of OMBREL_FUNCTIONS;
   ombrel_open fills it and ombrel_close zeroes it. */
typedef struct OmbrelApi {
  /* Null when no library is loaded; ombrel_close calls dlclose only when it is set. */
  void* handle;
  /* The same list drives the dlsym lookups in ombrel_open, so adding an entry to OMBREL_FUNCTIONS
     adds both its field and its lookup, and the two stay in step. A field's type comes only from
     its entry in the list, so an entry's result and parameters must match the library's export for
     calls through the pointer to be made correctly. */
  OMBREL_FUNCTIONS(OMBREL_FIELD)
} OmbrelApi;
#undef OMBREL_FIELD

/* Loads the library at `path` and resolves every function. Returns 0 and
 * fills `error` (which holds `capacity` bytes) when that fails. */
int ombrel_open(OmbrelApi* api, const char* path, char* error, unsigned capacity);
/* Unloads it: the library's instances are taken down. */
void ombrel_close(OmbrelApi* api);

#ifdef __cplusplus
}
#endif

#endif
