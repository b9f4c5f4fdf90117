#pragma once
// How far from a subject of a given size the sun or the moon looks exactly as large as the
// subject: distance = size ÷ (2 · tan(d ÷ 2)) for the body's angular diameter d, and back. The
// diameters come from the planner at the moment of the call; the size and the body are kept in
// "planner_calc_sun_moon_size" and "planner_calc_is_sun".
#include <memory>

namespace skyvela {

class PlannerManagerSwiftStub;

inline constexpr const char* kUserDefaultsPlannerCalcIsSun = "planner_calc_is_sun";             // bool
inline constexpr const char* kUserDefaultsPlannerCalcSunMoonSize = "planner_calc_sun_moon_size";  // float, m

class SunMoonSizeModel {
public:
    explicit SunMoonSizeModel(std::shared_ptr<PlannerManagerSwiftStub> plannerManager)
        : plannerManager_(std::move(plannerManager)) {}

    // The pure relations, angular diameter in degrees.
    static double shootingDistanceForSize(double size, double angularDiameter);
    static double sizeForShootingDistance(double distance, double angularDiameter);

    float size() const { return size_; }
    // Stores the size, writes both keys, then derives the distance.
    void setSize(float metres);
    float shootingDistance() const { return shootingDistance_; }
    // Stores the distance, derives the size, then writes both keys.
    void setShootingDistance(float metres);
    bool isSun() const { return isSun_; }
    void setIsSun(bool sun) { isSun_ = sun; }

    // The other body: the size stays, the distance follows its diameter.
    void toggleBody();
    // Both do nothing without a planner.
    void calculateShootingDistance();
    void calculateSize();

    // The current body's angular diameter (degrees); 0 without a planner.
    double angularDiameter() const;
    // Reads both keys (a size of 0 reads as 10 m) without writing them back.
    void loadFromDefaults();
    void saveDefaults() const;
    const std::shared_ptr<PlannerManagerSwiftStub>& plannerManager() const { return plannerManager_; }

private:
    float size_ = 0;
    float shootingDistance_ = 0;
    bool isSun_ = false;
    std::shared_ptr<PlannerManagerSwiftStub> plannerManager_;
};

}  // namespace skyvela
