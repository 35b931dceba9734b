/* shape.h - polygons with a fill */
#ifndef SHAPE_H
#define SHAPE_H

#include <stddef.h>

#include "color.h"

/* Declares a polygon passed by value; shape_describe writes into the caller's buffer and returns
   that same pointer. */
#define SHAPE_MAX_SIDES 12

typedef struct shape {
    int sides;
    color fill;
} shape;

shape shape_make(int sides, color fill);
int shape_angle_sum(const shape *s);
const char *shape_describe(const shape *s, char *buffer, size_t size);

#endif
