/* point.c */

#include <line.h>
#include <point.h>

point point_origin(void)
{
    point p = {0, 0};
    /* Returned by value, so the caller gets its own copy. */
    return p;
}
