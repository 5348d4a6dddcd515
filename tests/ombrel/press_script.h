/* What the player does while the sound test program runs: joypad objects
 * pressed and released before given frames (counted from the first enter()).
 * The program moves its cursor to tone generator 1, turns it on, steps its
 * period down from 0 and then plays it while A is held. */
#ifndef PRESS_SCRIPT_H
#define PRESS_SCRIPT_H

enum { kScriptFrames = 300 };

typedef struct PressStep {
  int frame;
  int object; /* joypad object id: 0 Up, 1 Down, 2 Left, 3 Right, 4 A */
  int down;
} PressStep;

static const PressStep press_script[] = {
    {30, 3, 1}, {40, 3, 0}, {60, 1, 1}, {70, 1, 0}, {90, 1, 1}, {100, 1, 0}, {120, 2, 1}, {130, 2, 0}, {160, 4, 1},
};
enum { kPressSteps = sizeof press_script / sizeof press_script[0], kToneStart = 160 };

/* Keyboard input codes the host binds to joypad objects 0-5: the arrows, Z, X. */
static const int joypad_keys[6] = {200, 208, 203, 205, 0x2C, 0x2D};

#endif
