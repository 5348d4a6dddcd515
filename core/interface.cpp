#include "core/interface.h"

// Constant-initialised, so it is ready before the two units are built.
constinit UserInterface user_interface;
