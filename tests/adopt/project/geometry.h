// geometry.h - points and rectangles
#ifndef GEOMETRY_H
#define GEOMETRY_H

#include <string>

namespace geo {

struct Point {
    int x, y;
};

// Covers corner_.x up to but not including corner_.x + width_, and likewise in y. Sizes are stored
// as given; a zero or negative one contains no point.
class Rect {
public:
    Rect(Point corner, int width, int height);
    int area() const;
    bool contains(Point p) const;

private:
    Point corner_;
    int width_, height_;
};

bool operator==(const Point &a, const Point &b);
Point midpoint(const Point &a, const Point &b);
int manhattan(const Point &a, const Point &b);
std::string to_string(const Point &p);

}  // namespace geo

#endif
