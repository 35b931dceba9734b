/* tick.c */

#include "tick.h"

/* TICKS is 4 in tick.h, so this returns 4. */
int tick(void) { return TICKS; }
