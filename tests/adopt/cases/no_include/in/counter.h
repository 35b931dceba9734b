/*
 * Declares the counter's type and the function that gives its next value.
 */
#ifndef COUNTER_H
#define COUNTER_H
typedef unsigned long counter_t;
counter_t counter_next(void);
#endif
