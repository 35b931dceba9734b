/* count.c - one running count */

#include "count.h"

static int total;

int count_add(int n)
{
    total += n;
    return count_get();
}

int count_get(void)
{
    return total;
}
