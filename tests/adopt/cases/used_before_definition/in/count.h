/*
 * Declares a running count, plus an inline function that doubles the result without changing the
 * count.
 */
#ifndef COUNT_H
#define COUNT_H
int count_add(int n);
int count_get(void);
static inline int count_twice(void) { return 2 * count_get(); }
#endif
