/*
 * Defines a two-value color enum and declares its name lookup.
 */
#ifndef COLOR_H
#define COLOR_H
typedef enum color { RED, GREEN } color;
const char *color_name(color c);
#endif
