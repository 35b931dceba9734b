/* die.c - ending with a message */

#include "die.h"
#include <stdio.h>
#include <stdlib.h>

NORETURN void die(const char *why)
{
    fprintf(stderr, "%s\n", why);
    /* exit does not return, as NORETURN promises; the status is 2, from code() below. */
    exit(code());
}

void warn(const char *why)
{
    fprintf(stderr, "warning: %s\n", why);
}

int code(void)
{
    return 2;
}

int visible(void)
{
    return 1;
}
