/* color.c - the colors shapes are filled with */

/* shape.h includes color.h: a shape has a fill. */
#include "shape.h"
#include "color.h"

static const char *const names[COLOR_COUNT] = {"red", "green", "blue"};

const char *color_name(color c) { return c < COLOR_COUNT ? names[c] : "none"; }

color color_mix(color a, color b)
{
    return (color)((a + b) % COLOR_COUNT);
}

size_t color_count(const struct shape *shapes, size_t count, color c)
{
    size_t found = 0;
    size_t k;
    for (k = 0; k < count; ++k)
        if (shapes[k].fill == c)
            ++found;
    return found;
}
