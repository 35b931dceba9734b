/*
 * Takes two numbers from the counter and prints the second, 2.
 */
#include <stdio.h>

#include "counter.h"

int main(void)
{
    counter_next();
    printf("%d\n", counter_next());
    return 0;
}
