// The input model by device and object id: lists, names, bindings, ports and
// capture. Out buffers are written within the sizes the header gives them.
#include <algorithm>
#include <cstring>

#include "core/emulator.h"
#include "corelib/export.h"
#include "corelib/library.h"

namespace {

// Nine bytes: eight characters and the terminating zero, so "Lightgun", the longest kind name the
// input map gives, fits whole.
constexpr std::size_t kDeviceNameCapacity = 9;

// Copies at most capacity - 1 characters and always writes the zero after them, so capacity must
// be at least 1; a 12-character text into 9 bytes keeps 8 of them, with the zero at index 8.
void copy_text(const char* text, std::size_t length, char* out, std::size_t capacity) {
  length = std::min(length, capacity - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

// Writes one id per device in the map's fixed order, ids 1 to 5, so out needs room for five bytes;
// returns the count written.
OMBREL_EXPORT int getInputDeviceIdList(unsigned char* out) {
  if (!out) return 0;
  int n = 0;
  for (const InputMap::Device& d : library.inputs.devices()) out[n++] = static_cast<unsigned char>(d.id);
  return n;
}

OMBREL_EXPORT void getInputDeviceName(int device, char* out) {
  const InputMap::Device* d = library.inputs.device(device);
  if (!d || !out) return;
  copy_text(d->kind_name, std::strlen(d->kind_name), out, kDeviceNameCapacity);
}

OMBREL_EXPORT int getInputDevicePort(int device) {
  const InputMap::Device* d = library.inputs.device(device);
  return d ? static_cast<int>(d->port) : 0;
}

// Writes only the first count objects: 6 for a joypad, 3 for a lightgun, 1 for pause.
OMBREL_EXPORT int getInputDeviceObjectIdList(int device, unsigned char* out) {
  const InputMap::Device* d = library.inputs.device(device);
  if (!d || !out) return 0;
  for (unsigned i = 0; i < d->count; ++i) out[i] = static_cast<unsigned char>(d->objects[i].id);
  return static_cast<int>(d->count);
}

// Showing an entry can clear a binding that no longer fits, which changes what readInputMap
// returns afterwards; an unknown object gets an empty text.
OMBREL_EXPORT void getInputDeviceObjectEntry(int device, int object, char* out) {
  InputMap::Device* d = library.inputs.device(device);
  if (!d || !out) return;
  InputMap::Object* o = d->object(object);
  const std::string text = o ? library.inputs.entry_text(*o) : std::string();
  copy_text(text.c_str(), text.size(), out, InputMap::kEntryCapacity);
}

// A code of the wrong kind is ignored and the old binding kept.
OMBREL_EXPORT void updateInputMap(int device, int object, int input) {
  InputMap::Object* o = library.inputs.object(device, object);
  if (o && InputMap::fits(*o, input)) o->code = static_cast<std::uint32_t>(input);
}

OMBREL_EXPORT int readInputMap(int device, int object) {
  const InputMap::Object* o = library.inputs.object(device, object);
  return o ? static_cast<int>(o->code) : 0;
}

OMBREL_EXPORT void unmapInput(int device) {
  InputMap::Device* d = library.inputs.device(device);
  if (!d) return;
  for (unsigned i = 0; i < d->count; ++i) d->objects[i].code = 0;
}

// The interface counts ports from 1 and the core from 0; a device meant for the other port leaves
// the port empty, and the core is told DeviceKind::None.
OMBREL_EXPORT void setInputPort(int port, int device) {
  if (port != 1 && port != 2) return;
  Emulator::set_port_device(static_cast<unsigned>(port - 1), library.inputs.attach(port, device));
}

// The capture completes in a later pollInput, which returns true on the poll that bound the
// object.
OMBREL_EXPORT void captureReady(int device, int object) { library.inputs.start_capture(device, object); }
OMBREL_EXPORT ombrel_bool isInputCapturing() { return library.inputs.capturing(); }
OMBREL_EXPORT void endInputCapturing() { library.inputs.end_capture(); }
OMBREL_EXPORT ombrel_bool pollInput() { return library.inputs.poll(); }
