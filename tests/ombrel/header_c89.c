/* The public header read by a strict C89 compiler. */
#include "corelib/ombrel.h"

int ombrel_header_is_c89(void) { return (int)sizeof(ombrel_bool); }
