/*
 * Declares bad, an int function without parameters, behind an include guard.
 */
#ifndef BAD_H
#define BAD_H
int bad(void);
#endif
