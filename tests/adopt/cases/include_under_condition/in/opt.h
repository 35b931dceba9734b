/*
 * Declares opt, an int function without parameters, behind an include guard.
 */
#ifndef OPT_H
#define OPT_H
int opt(void);
#endif
