/*
 * Shares one global int and the function that raises it.
 */
#ifndef LEVEL_H
#define LEVEL_H
extern int level;
int level_raise(void);
#endif
