#pragma once
// A vector path (lines, arcs, cubic and quadratic curves) in points, built once and filled,
// stroked, clipped to or hit-tested through a GraphicsContext. Angles are radians; with y
// pointing down, `clockwise` arcs go the way the hands of a clock go on screen.
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Geometry.h"

namespace platform {

enum class RectCorner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, All = 15 };
inline RectCorner operator|(RectCorner a, RectCorner b) {
    return static_cast<RectCorner>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool hasCorner(RectCorner set, RectCorner c) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(c)) != 0;
}

class Path {
public:
    enum class Op { Move, Line, Curve, Close };
    struct Element {
        Op op;
        Point p[3];  // Move/Line: p[0]; Curve: control 1, control 2, end
    };

    Path() = default;
    static Path rect(const Rect& r);
    static Path oval(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path roundedRect(const Rect& r, RectCorner corners, Size radii);
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void quadCurveTo(Point end, Point control);
    // Adds an arc; from the current point a line runs to its start (a move when the path is empty).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addOval(const Rect& r);
    void addPath(const Path& other);
    void close();
    void removeAll() { elements_.clear(); }

    void apply(const AffineTransform& t);

    bool isEmpty() const { return elements_.empty(); }
    Point currentPoint() const { return current_; }
    const std::vector<Element>& elements() const { return elements_; }
    // Bounding box of all points, control points included.
    Rect bounds() const;
    // Whether the point lies inside the filled path (non-zero rule unless `evenOdd`).
    bool contains(Point p, bool evenOdd = false) const;

    // Stroke settings kept with the path, as the platform's path object keeps them.
    double lineWidth = 1.0;

private:
    std::vector<Element> elements_;
    Point current_, start_;
};

}  // namespace platform
