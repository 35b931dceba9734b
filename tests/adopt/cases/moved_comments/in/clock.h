#ifndef CLOCK_H
#define CLOCK_H

/* Ticks since the start. */
unsigned long clock_ticks(void);

/* Resets the count; returns the old one. */
unsigned long clock_reset(void); /* never fails */

#endif
