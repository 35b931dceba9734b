/* color.h - the colors shapes are filled with */
#ifndef COLOR_H
#define COLOR_H

#include <stddef.h>

typedef enum color { COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_COUNT } color;

struct shape;

const char *color_name(color c);
color color_mix(color a, color b);
size_t color_count(const struct shape *shapes, size_t count, color c);

#endif
