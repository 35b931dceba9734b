/* area.c */

#include "area.h"

int area(int width, int height)
{
    return width * height;
}

double ratio(int width, int height)
{
    /* The cast forces floating division: 1 by 2 gives 0.5, not 0. */
    return (double)width / height;
}
