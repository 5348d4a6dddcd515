/* Ombrel: the Vantrel emulation core as a shared library with a flat C
 * interface, for hosts that run Master System cartridges frame by frame.
 *
 * Every function runs on the calling thread and returns once its work is
 * done; one thread calls them all, and the library does not guard against
 * calls from others. The host keeps the ROM, cartridge-RAM and BIOS buffers
 * it hands over alive from map() until the next map() or the library's
 * unloading; the library never frees or copies them (the core writes the
 * cartridge RAM in place).
 *
 * Sound: the library plays through SDL's audio in the host's process. SDL's
 * audio runs threads of its own, and while the sound device is lost (its
 * server ended, restarted or never started) the library opens it again from
 * a thread of its own, about once a second; enter() is paced by the clock
 * meanwhile and never waits for it. To reach a new server the library may
 * restart SDL's audio back end, once no device of its own plays: that closes
 * every SDL audio device of the process, the host's own too, which the host
 * then opens again as after any loss. A host that uses SDL's audio itself
 * should expect it whenever the sound service goes away. The threads end
 * when the library is unloaded.
 *
 * Order of use: setHwnd, initVideo, initSound, initInput, updateColor and the
 * input bindings and ports (in any order after setHwnd); setCartMemory, map,
 * power; then enter once per frame. Arguments outside their ranges are
 * refused: the call changes nothing (and answers false or 0 where it answers).
 */
#ifndef OMBREL_H
#define OMBREL_H

#ifdef __cplusplus
extern "C" {
#endif

/* One byte: 0 is false, anything else true. */
typedef unsigned char ombrel_bool;

/* Set-up. `window` is an X11 window id: (void*)(uintptr_t)xid. */
void setHwnd(void* window);
/* width, height 1-16384. False when no picture device can be made. */
ombrel_bool initVideo(void* window, int width, int height, ombrel_bool vsync, ombrel_bool fullscreen);
/* speedPercent 1-500; rateOffset 0-600 Hz over 43,800 (300 plays at the
 * standard 44,100 Hz); volumePercent 0-100. The buffer is made again only when
 * speed, rate or volume changed. False only for arguments out of range:
 * without a sound device (no sound server yet) the buffer paces enter() by
 * the clock, silent, until one opens. */
ombrel_bool initSound(ombrel_bool enabled, int speedPercent, int rateOffset, int volumePercent);
ombrel_bool initInput(void);
/* contrast and brightness 0-200 (100 neutral), gamma 50-350 (100 neutral),
 * filter 0 direct or 1 NTSC, ntscPreset 0 composite, 1 S-Video, 2 RGB. */
void updateColor(int contrast, int gamma, int brightness, int filter, unsigned char ntscPreset);
/* 1 linear scaling, any other value point. */
void setHWFilter(int kind);
/* intensityPercent 0-100. */
void setScanlines(ombrel_bool enabled, int intensityPercent);
void setCounter(ombrel_bool show);
/* The text is copied; frames >= 0. */
void setDisplayMes(const char* text, int frames, ombrel_bool error);

/* Cartridge. A null pointer or a size of 0 or less means no buffer. */
void setCartMemory(void* rom, int romSize, void* cartRam, int cartRamSize, void* bios, int biosSize);
/* mapperKind: 11 Sega, 12 Codemasters, 13 Korean, 14 the ROM buffer is a
 * BIOS image, 15 Korean 8 KiB, 16 fixed paging (others are refused);
 * region: 0 export NTSC, 1 Japanese NTSC, other PAL; model: 0 the first
 * Master System (with RESET), other the later one. Without buffers the
 * cartridge is unloaded. */
void map(int mapperKind, int region, int model);
void power(void);
/* Presses RESET for the rest of the frame on the first model only. */
void reset(void);
/* One emulated frame: input, picture and sound. Paced by the sound buffer. */
void enter(void);

void pauseAudio(void);
void playAudio(void);
void clearAudio(void);
void clearVideo(void);

/* Input model. Devices: 1 Joypad port 1, 2 Joypad port 2, 3 Lightgun port 1,
 * 4 Lightgun port 2, 5 Pause. Objects: 0 Up, 1 Down, 2 Left, 3 Right, 4 A,
 * 5 B (Joypad); 6 X-Axis, 7 Y-Axis, 8 Trigger (Lightgun); 9 Pause (Pause).
 * Inputs are the library's input codes 0-2154 (0 unbound), which it reads
 * from the keyboard, the mouse and the controllers itself:
 *   1-255     keys, by their PC scan code (set 1; a key sent with the 0xE0
 *             prefix is 128 + its code): 0x2C Z, 0x2D X, 0x1C Return,
 *             0x39 Space, 0xC8 Up, 0xD0 Down, 0xCB Left, 0xCD Right
 *   256, 257  mouse X and Y movement; 258 the wheel
 *   259-266   mouse buttons 1-8
 *   267 + 118 n + k, controller n (0-15), its element k:
 *     k 0-3     hat 0 (and the main stick) up, right, down, left
 *     k 4-15    hats 1-3, four directions each in the same order
 *     k 16-21   axes X, Y, Z, X rotation, Y rotation, Z rotation
 *     k 22-117  buttons 1-96 */
int getInputDeviceIdList(unsigned char* out);   /* out: 5 bytes */
void getInputDeviceName(int device, char* out); /* out: 9 bytes */
int getInputDevicePort(int device);
int getInputDeviceObjectIdList(int device, unsigned char* out); /* out: 6 bytes */
/* "name|kind|input", or "name|<none>|<none>"; out: 368 bytes. */
void getInputDeviceObjectEntry(int device, int object, char* out);
/* Codes of the wrong class for the object (a key for an axis, an axis for a
 * button) are refused. */
void updateInputMap(int device, int object, int input);
int readInputMap(int device, int object);
void unmapInput(int device);
/* port 1 or 2; a device goes only to its own port, and the port is emptied
 * first. */
void setInputPort(int port, int device);
/* Starts capturing the next input moved for the object: for a button the
 * first key, mouse button, hat direction or controller button pressed; for
 * an axis the first controller axis pushed beyond 0x6FFF either way. A
 * mouse axis is never captured: the library never takes the mouse for
 * itself, so its axes always read 0, and a binding on one would never move. */
void captureReady(int device, int object);
ombrel_bool isInputCapturing(void);
void endInputCapturing(void);
/* True when this poll bound the captured input. */
ombrel_bool pollInput(void);

void test(void);

#ifdef __cplusplus
}
#endif

#endif
