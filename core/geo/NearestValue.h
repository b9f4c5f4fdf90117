#pragma once
// The one nearest-value search of the application: snapping to a photographic scale, to a table
// of inch fractions.
#include <cstddef>

namespace skyvela {

// Walks the `count` elements in order; `distance(i)` is the single-precision distance of element i.
// Stops at the first element strictly farther away than the one before it and answers that previous
// element; at the end of the walk it answers the last element. The first element is compared with
// `startDistance`. On a sorted scale this is the nearest element with ties going to the later one,
// and values beyond the scale take its last step. Answers -1 when there is no such element (an empty
// list, or a first element farther away than `startDistance`).
template <class DistanceFn>
long nearestValueIndex(std::size_t count, DistanceFn distance, float startDistance = 10000.0f) {
    long previous = -1;
    float previousDistance = startDistance;
    for (std::size_t i = 0; i < count; ++i) {
        const float d = distance(i);
        if (d > previousDistance) return previous;
        previous = static_cast<long>(i);
        previousDistance = d;
    }
    return previous;
}

}  // namespace skyvela
