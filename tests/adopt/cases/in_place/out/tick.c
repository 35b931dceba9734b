/* tick.c */

#ifndef EXPORT
#define TICKS 4
#endif
#define EXPORT

EXPORT int tick(void)
{ return TICKS; }
