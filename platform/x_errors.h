// Requests about a window that may be gone by now (or that another toolkit
// owns): the error they give is recorded, not taken to Xlib's default
// handler, which ends the process.
#pragma once

#include <functional>

struct _XDisplay;

// False when the requests failed or gave an error.
bool without_x_errors(_XDisplay* display, const std::function<bool()>& requests);
