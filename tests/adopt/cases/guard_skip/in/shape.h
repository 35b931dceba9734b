/*
 * Defines a shape that holds a color, so color.h comes first.
 */
#ifndef SHAPE_H
#define SHAPE_H
#include "color.h"
typedef struct shape { int sides; color fill; } shape;
#endif
