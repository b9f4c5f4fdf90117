#pragma once
// A light tap felt at a step (time wheel, planner, switch). The desktop has no haptic engine:
// an impact is counted, so that the interface's callers behave the same and tests can see it.
#include <memory>

namespace skyvela {

class ImpactGenerator {
public:
    // A light generator, prepared at once.
    ImpactGenerator();

    void impactOccurred();
    int impactCount() const { return impactCount_; }
    bool isPrepared() const { return prepared_; }

private:
    bool prepared_ = false;
    int impactCount_ = 0;
};

}  // namespace skyvela
