/*
 * Declares done, an int function without parameters, behind an include guard.
 */
#ifndef DONE_H
#define DONE_H
int done(void);
#endif
