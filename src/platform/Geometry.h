// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

// Plain value types in screen points: x to the right, y upwards, origin at the
// bottom-left corner of the primary screen. Only the platform layer converts
// to and from Qt's y-down pixels (see Coordinates.h).

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(double f) const { return {x * f, y * f}; }
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    friend bool operator==(const Rect&, const Rect&) = default;

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open like CGRect: the max edges are outside.
    bool contains(Point p) const
    {
        return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool intersects(const Rect& o) const
    {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
               o.minY() < maxY();
    }
    // Whether `o` lies wholly inside (an empty rectangle contains nothing).
    bool contains(const Rect& o) const
    {
        return !isEmpty() && !o.isEmpty() && o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() &&
               o.maxY() <= maxY();
    }
    // The shared part; empty (at the origin) when they do not meet.
    Rect intersected(const Rect& o) const
    {
        if (!intersects(o))
            return Rect();
        const double x = std::max(minX(), o.minX());
        const double y = std::max(minY(), o.minY());
        return Rect(x, y, std::min(maxX(), o.maxX()) - x, std::min(maxY(), o.maxY()) - y);
    }
    Rect insetBy(double dx, double dy) const
    {
        return Rect(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
    }
    Rect offsetBy(double dx, double dy) const
    {
        return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
    }
};

inline double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
