#pragma once
// The one range check for a plan's values read from outside: plan links and KML placemarks pass
// every number through it, so that both readers take and refuse the same values.
namespace skyvela {

enum class PlanValueKind { Latitude, Longitude, LatitudeSpan, LongitudeSpan, Heading, Altitude };

// Finite and within the kind's range (altitudes: what a float holds, as they are stored).
bool isPlanValueInRange(PlanValueKind kind, double value);

}  // namespace skyvela
