/* color.c - names of colors */

#include "shape.h"
#include "color.h"

const char *color_name(color c)
{
    return c == RED ? "red" : "green";
}
