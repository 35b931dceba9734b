// geometry.cpp - points and rectangles

#include "geometry.h"

#include <cstdlib>

namespace geo {

Rect::Rect(Point corner, int width, int height)
    : corner_(corner), width_(width), height_(height) {}

int Rect::area() const { return width_ * height_; }

bool Rect::contains(Point p) const {
    // The corner's edges are inside and the far edges outside: corner (1, 2) with size 6 by 8
    // holds (6, 9) but not (7, 10).
    return p.x >= corner_.x && p.x < corner_.x + width_ && p.y >= corner_.y &&
           p.y < corner_.y + height_;
}

bool operator==(const Point &a, const Point &b) { return a.x == b.x && a.y == b.y; }

Point midpoint(const Point &a, const Point &b) {
    // Integer division truncates toward zero: x values 1 and 2 give 1.
    return Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

int manhattan(const Point &a, const Point &b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

std::string to_string(const Point &p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace geo
