/* vars.c - the variables */

#define VARS_C
#include "defs.h"

int vars_reset(void)
{
    return verbose = width = 0;
}
