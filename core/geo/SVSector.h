#pragma once
// A sector of directions that grows as samples are added: azimuths on the full circle (through
// the north or the south) in which a body rises, passes and sets, or elevations (0 to 90) at
// which a body is seen in a direction. Angles are degrees, kept in single precision. An empty
// sector has start and width -1.
namespace skyvela {

class SVSector {
public:
    SVSector() = default;

    float startAngle() const { return startAngle_; }
    // Width measured clockwise from the start; -1 when empty, 360 for the full circle.
    float angle() const { return angle_; }
    bool passesNorth() const { return passesNorth_; }
    bool passesSouth() const { return passesSouth_; }
    void setStartAngle(float v) { startAngle_ = v; }
    void setAngle(float v) { angle_ = v; }
    void setPassesNorth(bool v) { passesNorth_ = v; }
    void setPassesSouth(bool v) { passesSouth_ = v; }
    bool isEmpty() const { return startAngle_ == -1.0f && angle_ == -1.0f; }

    // Adds the elevations [a, b] (a <= b); the sector then covers the old one, [a, b] and any gap.
    void expand90WithStartAngle(double a, double b);
    // Adds one pass from the rise azimuth a to the set azimuth b, through the south when
    // passesSouth (the transit azimuth lies strictly between 90 and 270). (0, 360): never sets.
    void expand360WithStartAngle(double a, double b, bool passesSouth);
    // The complement, without flags.
    SVSector inverse() const;

    bool isElevationAngleInsideSector(double angle, double error = 0.0) const;
    bool isAzimuthAngleInsideSector(double angle, double error = 0.0) const;

private:
    float startAngle_ = -1.0f;
    float angle_ = -1.0f;
    bool passesNorth_ = false;
    bool passesSouth_ = false;
};

}  // namespace skyvela
