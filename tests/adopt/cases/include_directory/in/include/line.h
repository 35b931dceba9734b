/*
 * Defines a line as two points, taking the type from point.h.
 */
#ifndef LINE_H
#define LINE_H
#include <point.h>
typedef struct line { point a, b; } line;
#endif
