/* tick.c */

#ifndef EXPORT
#define TICKS 4
#endif
#define TICK_H
#define EXPORT

/* EXPORT expands to nothing here, leaving a plain int tick(void). */
EXPORT int tick(void)
{ return TICKS; }
