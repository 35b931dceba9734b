/*
 * Declares a text length and a call count, typed through size_t and count_t.
 */
#ifndef SIZE_H
#define SIZE_H
#include <stddef.h>
typedef unsigned long count_t;
size_t size_of(const char *text);
count_t size_count(void);
#endif
