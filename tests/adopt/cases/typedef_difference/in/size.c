/* size.c */

#include "size.h"
#include <string.h>

/* Starts at 0; size_of raises it before measuring, and size_count reads it. */
static unsigned long calls;

unsigned long size_of(const char *text)
{
    ++calls;
    return strlen(text);
}

unsigned long size_count(void)
{
    return calls;
}
