/*
 * Defines a point of two ints and declares a function returning one.
 */
#ifndef POINT_H
#define POINT_H
typedef struct point { int x, y; } point;
point point_origin(void);
#endif
