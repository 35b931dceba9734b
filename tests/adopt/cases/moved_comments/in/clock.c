/* clock.c - a count of ticks */

#include "clock.h"

static unsigned long ticks;

unsigned long clock_ticks(void) { return ticks; }

/* Resets the count; returns the old one. */
unsigned long clock_reset(void)
{
    unsigned long old = ticks;
    ticks = 0;
    return old;
}
