/*
 * Declares bad, which returns long, when WIDE is defined.
 */
#ifndef BAD_H
#define BAD_H
#ifdef WIDE
long bad(void);
#endif
