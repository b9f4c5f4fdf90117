#pragma once
// One exposure (aperture, shutter speed, ISO) with an optional neutral-density filter, its exposure
// value, and the aperture, shutter speed or ISO that keeps a given exposure value.
#include "photo/Aperture.h"

namespace skyvela {

class Exposure {
public:
    // Stores the inputs; computes nothing.
    Exposure(float shutterSpeed, float iso, const Aperture& aperture, float filter, float filterFraction);

    float shutterSpeed() const { return shutterSpeed_; }
    void setShutterSpeed(float seconds) { shutterSpeed_ = seconds; }
    float iso() const { return iso_; }
    void setIso(float iso) { iso_ = iso; }
    const Aperture& aperture() const { return aperture_; }
    void setAperture(const Aperture& aperture) { aperture_ = aperture; }
    float filter() const { return filter_; }
    void setFilter(float stops) { filter_ = stops; }
    float filterFraction() const { return filterFraction_; }
    void setFilterFraction(float fraction) { filterFraction_ = fraction; }

    float filterValue() const { return filter_ + filterFraction_; }
    // The stored exposure value less the filter.
    float ev() const { return ev_ - filterValue(); }
    void setEv(float ev) { ev_ = ev; }

    // Each returns false and changes nothing for invalid input: a shutter speed, ISO or f-number that
    // is not positive, or anything that gives no finite positive result.
    bool calculateEV();
    // Snaps to a stop of the shared aperture scale.
    bool calculateAperture();
    bool calculateShutterSpeed();
    bool calculateISO();

private:
    float shutterSpeed_;
    float iso_;
    Aperture aperture_;
    float filter_;
    float filterFraction_;
    float ev_ = 0;
};

}  // namespace skyvela
