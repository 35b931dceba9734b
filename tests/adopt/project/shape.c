/* shape.c - polygons with a fill */

#include "shape.h"

#include <stdio.h>

/* Builds polygons whose side count is clamped to 3..SHAPE_MAX_SIDES, so 2 becomes 3 and 20 becomes
   12, which keeps the angle sum at 180 or more. */
shape shape_make(int sides, color fill) {
    shape s;
    s.sides = sides < 3 ? 3 : sides > SHAPE_MAX_SIDES ? SHAPE_MAX_SIDES : sides;
    s.fill = fill;
    return s;
}

int shape_angle_sum(const shape *s) { return (s->sides - 2) * 180; }

const char *shape_describe(const shape *s, char *buffer, size_t size) {
    snprintf(buffer, size, "%d-gon in %s, %d degrees", s->sides, color_name(s->fill),
             shape_angle_sum(s));
    return buffer;
}
