#ifndef TICK_H
#define TICK_H
#define TICKS 4
int tick(void);
#endif
