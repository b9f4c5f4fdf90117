#pragma once
// The shared aperture scale in thirds, halves or full stops, chosen in the settings.
#include <string>
#include <vector>

#include "photo/Aperture.h"

namespace skyvela {

extern const char* const kUserDefaultsCameraStops;  // "global_cameraStops"

class ApertureManager {
public:
    // Reads the stop type from the settings (a missing value reads as thirds) and builds its scale.
    ApertureManager();

    static ApertureManager& sharedInstance();

    // The current scale, in ascending marked f-number.
    const std::vector<Aperture>& stops() const { return stops_; }
    // 0 thirds, 1 halves, 2 full stops.
    int currentApertureStopType() const { return currentApertureStopType_; }
    // Stores the type in the settings and rebuilds the scale; a type outside 0-2 is taken as the
    // nearest of them.
    void setCurrentApertureStopType(int type);

    static std::string apertureStopTypeToString(int type);

    // The nearest stop of the scale (ties go to the larger stop; values beyond the scale take its end).
    Aperture apertureForStop(float fnumber) const;

    // The scale of a stop type (0-2), as the manager generates it.
    static std::vector<Aperture> generateStops(int type);

private:
    std::vector<Aperture> stops_;
    int currentApertureStopType_ = 0;
};

}  // namespace skyvela
