/*
 * Defines the constant LATE and declares two int functions without parameters.
 */
#ifndef LATE_H
#define LATE_H
#define LATE 7
int early(void);
int late(void);
#endif
