/*
 * Declares area and ratio, both taking an int width and height.
 */
#ifndef AREA_H
#define AREA_H
long area(int width, int height);
double ratio(int width, int height);
#endif
